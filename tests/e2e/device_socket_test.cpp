// The posix platform's side of a device exchange, against a scripted peer
// on a socket pair: only a whole, well-formed answer reaches the caller,
// and an exchange that broke down leaves the connection shut.
#include "src/platform/posix/device_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "base/unique_descriptor.h"
#include "src/platform/posix/files.h"
#include "standin/local_socket.h"
#include "standin/socket_frame.h"
#include "wire/control_codes.h"

namespace kelvane {
namespace {

class DeviceSocketTest : public ::testing::Test {
 protected:
  DeviceSocketTest() {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    device_ = posix::HandleFromDescriptor(ends[0]);
    device_end_.reset(ends[0]);
    peer_.reset(ends[1]);
  }

  // Queues the peer's answer, a response header and payload bytes; false
  // when the connection no longer takes it.
  bool Answer(uint32_t magic, uint32_t success, uint32_t returned, const std::string& payload) {
    std::string bytes(frame::kResponseHeaderLength, '\0');
    auto* header = reinterpret_cast<uint8_t*>(bytes.data());
    StoreLittleEndian32(magic, header);
    StoreLittleEndian32(success, header + 4);
    StoreLittleEndian32(returned, header + 8);
    bytes += payload;
    return send(peer_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }

  // A nonce request for `outLength` bytes into a buffer of 0xEE bytes.
  bool Exchange(uint32_t outLength, std::string* out, DWORD* returned) {
    out->assign(outLength, '\xEE');
    return posix::ExchangeFrame(device_, ioctl::kNonceAdd, nullptr, 0, out->data(), outLength,
                                returned) != 0;
  }

  // The bytes the peer has received.
  std::string Received() {
    std::string bytes(4096, '\0');
    const ssize_t n = recv(peer_.get(), bytes.data(), bytes.size(), MSG_DONTWAIT);
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return bytes;
  }

  // The peer writes no more but still takes the request, so that the
  // exchange breaks down in the answer, not in sending.
  void HangUp() { shutdown(peer_.get(), SHUT_WR); }

  HANDLE device_;
  UniqueDescriptor device_end_;
  UniqueDescriptor peer_;
};

TEST_F(DeviceSocketTest, SendsOneFrameAndTakesAWholeAnswer) {
  ASSERT_TRUE(Answer(frame::kResponseMagic, 1, 1, "\x5A"));
  std::string out;
  DWORD returned = 0;
  ASSERT_TRUE(Exchange(4, &out, &returned));
  EXPECT_EQ(returned, 1u);
  EXPECT_EQ(out, std::string("\x5A\xEE\xEE\xEE")) << "nothing behind the answer is written";
  std::vector<uint8_t> expected(frame::kRequestHeaderLength);
  frame::EncodeRequest({ioctl::kNonceAdd, 0, 4}, expected.data());
  EXPECT_EQ(Received(), std::string(expected.begin(), expected.end()));
}

TEST_F(DeviceSocketTest, ARefusalFailsTheRequestAndKeepsTheConnection) {
  ASSERT_TRUE(Answer(frame::kResponseMagic, 0, 0, ""));
  std::string out;
  DWORD returned = 9;
  EXPECT_FALSE(Exchange(1, &out, &returned));
  EXPECT_EQ(returned, 0u);
  ASSERT_TRUE(Answer(frame::kResponseMagic, 1, 1, "\x01"));
  EXPECT_TRUE(Exchange(1, &out, &returned));
}

struct BrokenAnswer {
  const char* name;
  uint32_t magic, success, returned;
  std::string payload;
  bool hangUp;
};
// Names the case in test names and failure messages.
void PrintTo(const BrokenAnswer& value, std::ostream* out) { *out << value.name; }

class BrokenAnswerTest : public DeviceSocketTest,
                         public ::testing::WithParamInterface<BrokenAnswer> {};

TEST_P(BrokenAnswerTest, FailsLeavesTheOutputAndShutsTheConnection) {
  const BrokenAnswer& broken = GetParam();
  ASSERT_TRUE(Answer(broken.magic, broken.success, broken.returned, broken.payload));
  if (broken.hangUp) HangUp();
  std::string out;
  DWORD returned = 9;
  EXPECT_FALSE(Exchange(2, &out, &returned));
  EXPECT_EQ(returned, 0u);
  EXPECT_EQ(out, "\xEE\xEE");
  if (broken.hangUp) return;
  Answer(frame::kResponseMagic, 1, 1, "\x01");  // refused, or queued and never read
  EXPECT_FALSE(Exchange(1, &out, &returned)) << "a late answer is never taken";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BrokenAnswerTest,
    ::testing::Values(BrokenAnswer{"WrongMagic", 0x11111111, 1, 0, "", false},
                      BrokenAnswer{"SuccessFlagTwo", frame::kResponseMagic, 2, 1, "\x01", false},
                      BrokenAnswer{"MoreThanAskedFor", frame::kResponseMagic, 1, 3, "\x01\x02\x03",
                                   false},
                      BrokenAnswer{"BytesWithARefusal", frame::kResponseMagic, 0, 1, "\x01", false},
                      BrokenAnswer{"EndsInThePayload", frame::kResponseMagic, 1, 2, "\x01", true},
                      BrokenAnswer{"EndsInTheHeader", frame::kResponseMagic, 1, 1, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A driver that takes the request and never answers: the call gives up
// after the device timeout, and the connection is shut.
TEST_F(DeviceSocketTest, ADriverThatNeverAnswersFailsTheRequestInTime) {
  std::string out;
  DWORD returned = 9;
  EXPECT_FALSE(Exchange(1, &out, &returned));
  EXPECT_EQ(returned, 0u);
  EXPECT_EQ(out, "\xEE");
  EXPECT_FALSE(Answer(frame::kResponseMagic, 1, 1, "\x01")) << "the connection is shut";
}

// A driver gone before the request: sending fails at once, and without
// SIGPIPE, which would end the caller.
TEST_F(DeviceSocketTest, ADriverGoneFailsTheRequestWithoutASignal) {
  peer_.reset();
  std::string out;
  DWORD returned = 9;
  EXPECT_FALSE(Exchange(1, &out, &returned));
  EXPECT_EQ(returned, 0u);
}

TEST_F(DeviceSocketTest, RequestsBeyondTheFrameLimitsAreNotSent) {
  std::vector<uint8_t> big(frame::kMaxOutput + 1);
  DWORD returned = 9;
  EXPECT_FALSE(posix::ExchangeFrame(device_, ioctl::kAddNoCtrl, big.data(), frame::kMaxInput + 1,
                                    big.data(), 64, &returned));
  EXPECT_FALSE(posix::ExchangeFrame(device_, ioctl::kListObjects, nullptr, 0, big.data(),
                                    frame::kMaxOutput + 1, &returned));
  EXPECT_FALSE(
      posix::ExchangeFrame(device_, ioctl::kAddNoCtrl, nullptr, 256, big.data(), 64, &returned))
      << "input promised, none given";
  EXPECT_EQ(returned, 0u);
  EXPECT_EQ(Received(), "");
}

TEST_F(DeviceSocketTest, NoDeviceNoExchange) {
  uint8_t nonce = 0;
  DWORD returned = 9;
  for (HANDLE none : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
    EXPECT_FALSE(posix::ExchangeFrame(none, ioctl::kNonceAdd, nullptr, 0, &nonce, 1, &returned));
  }
}

// Listens on `path` as `uid` in a child process: closes `ready[1]` once it
// listens, and ends when `release[1]` is closed.
pid_t ListenAs(uid_t uid, const std::string& path, const int ready[2], const int release[2]) {
  const pid_t child = fork();
  if (child != 0) return child;
  close(ready[0]);
  close(release[1]);
  int listener = -1;
  if (setuid(uid) != 0 || (listener = standin::BindLocal(path, false)) < 0 ||
      listen(listener, 4) != 0) {
    _exit(1);
  }
  close(ready[1]);
  char byte;
  while (read(release[0], &byte, 1) > 0) {
  }
  _exit(0);
}

TEST(DevicePeerTest, ADeviceServedByAnotherUserIsNotOpened) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
  char folder[] = "/tmp/kelvane-peer-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  ASSERT_EQ(chmod(folder, 0777), 0);
  const std::string path = std::string(folder) + "/Kelvane";
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = ListenAs(65534, path, ready, release);
  close(ready[1]);
  close(release[0]);
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 0) << "the listener did not start";

  EXPECT_EQ(posix::ConnectDevice(path), INVALID_HANDLE_VALUE);

  close(release[1]);
  close(ready[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  unlink(path.c_str());
  rmdir(folder);
}

}  // namespace
}  // namespace kelvane
