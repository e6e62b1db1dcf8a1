/*
 * Relays run on one thread, which accepts a client, opens its own connection to the moved daemon
 * socket and copies bytes both ways until either side ends. Only the client's bytes are kept,
 * under a mutex shared with the reader. A pipe wakes the thread out of either poll when the proxy
 * is destroyed.
 */
#include "tests/attacks/recording_proxy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "base/unique_descriptor.h"
#include "standin/local_socket.h"
#include "standin/socket_frame.h"
#include "tests/attacks/attack_test.h"

namespace kelvane::testing {
namespace {

int Listen(const std::filesystem::path& path) {
  const int listener = standin::BindLocal(path, false);
  EXPECT_GE(listener, 0) << path;
  EXPECT_EQ(listen(listener, 4), 0);
  return listener;
}

// Moves what is readable on `from` to `to`; false when `from` ended.
bool Pass(int from, int to, std::vector<uint8_t>* kept) {
  uint8_t bytes[4096];
  const ssize_t n = recv(from, bytes, sizeof bytes, 0);
  if (n <= 0) return false;
  // Kept before it is sent on, so a client that has its reply finds its request already recorded.
  if (kept != nullptr) kept->insert(kept->end(), bytes, bytes + n);
  return send(to, bytes, static_cast<size_t>(n), MSG_NOSIGNAL) == n;
}

}  // namespace

RecordingProxy::RecordingProxy(const std::filesystem::path& socket)
    : socket_(socket), daemon_(socket.string() + ".daemon") {
  // The name must be free before Listen binds it; the daemon's listening socket stays reachable
  // under its new name.
  std::filesystem::rename(socket_, daemon_);
  listener_ = Listen(socket_);
  EXPECT_EQ(pipe2(stop_, O_CLOEXEC), 0);
  thread_ = std::thread([this] { Run(); });
}

RecordingProxy::~RecordingProxy() {
  // Nobody reads this byte, so the pipe stays readable: it ends Relay's loop, then Run's.
  EXPECT_EQ(write(stop_[1], "x", 1), 1);
  thread_.join();
  for (const int descriptor : {listener_, stop_[0], stop_[1]}) close(descriptor);
  std::filesystem::remove(socket_);
  std::filesystem::rename(daemon_, socket_);
}

std::vector<uint8_t> RecordingProxy::Sent() {
  std::lock_guard<std::mutex> lock(mutex_);
  return sent_;
}

void RecordingProxy::Run() {
  for (;;) {
    pollfd ready[] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(ready, 2, -1) < 0 || ready[1].revents != 0) return;
    const UniqueDescriptor client(accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
    if (client) Relay(client.get());
  }
}

void RecordingProxy::Relay(int client) {
  const UniqueDescriptor daemon(RawConnect(daemon_));
  for (bool open = daemon.valid(); open;) {
    pollfd ready[] = {{client, POLLIN, 0}, {daemon.get(), POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(ready, 3, -1) < 0 || ready[2].revents != 0) break;
    if (ready[0].revents != 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      open = Pass(client, daemon.get(), &sent_);
    }
    // A hang-up also sets revents; the read then returns 0 and ends the relay.
    if (open && ready[1].revents != 0) open = Pass(daemon.get(), client, nullptr);
  }
}

std::vector<uint8_t> FrameInput(const std::vector<uint8_t>& stream, uint32_t code) {
  size_t at = 0;
  frame::Request request{};
  while (at + frame::kRequestHeaderLength <= stream.size() &&
         frame::DecodeRequest(&stream[at], &request)) {
    const size_t input = at + frame::kRequestHeaderLength;
    // An input cut short ends the search, so nothing past the stream is read.
    if (input + request.inLength > stream.size()) break;
    if (request.code == code) {
      return {stream.begin() + static_cast<ptrdiff_t>(input),
              stream.begin() + static_cast<ptrdiff_t>(input + request.inLength)};
    }
    // With inLength 0 the next header follows directly.
    at = input + request.inLength;
  }
  return {};
}

}  // namespace kelvane::testing
