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
#include "src/platform/unique_file_handle.h"
#include "standin/local_socket.h"
#include "standin/socket_frame.h"
#include "tests/e2e/scripted_device.h"
#include "tests/support/effective_user.h"
#include "wire/control_codes.h"

namespace kelvane {
namespace {

using DeviceSocketTest = testing::ScriptedDeviceTest;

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

// A request that asks for no output at all is sent, and takes an answer
// that carries none.
TEST_F(DeviceSocketTest, ARequestWithoutOutputTakesAnAnswerWithoutBytes) {
  ASSERT_TRUE(Answer(frame::kResponseMagic, 1, 0, ""));
  DWORD returned = 9;
  EXPECT_TRUE(posix::ExchangeFrame(device_, ioctl::kNonceAdd, nullptr, 0, nullptr, 0, &returned));
  EXPECT_EQ(returned, 0u);
  ASSERT_TRUE(Answer(frame::kResponseMagic, 1, 1, "\x01"));
  EXPECT_FALSE(posix::ExchangeFrame(device_, ioctl::kNonceAdd, nullptr, 0, nullptr, 0, &returned))
      << "bytes nobody asked for";
}

// Runs `body` in a child process as `uid`, which exits with what it gives.
template <typename Body>
pid_t ForkAs(uid_t uid, Body body) {
  const pid_t child = fork();
  if (child == 0) _exit(setuid(uid) == 0 ? body() : 100);
  return child;
}

int ExitStatusOf(pid_t child) {
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Who serves the device, and who opens it: the driver runs as its user, or
// as root like a system service; another user's socket at the device's
// place is not the driver.
struct Peers {
  const char* name;
  uid_t listener, caller;
  bool opened;
};
void PrintTo(const Peers& value, std::ostream* out) { *out << value.name; }

class DevicePeerTest : public ::testing::TestWithParam<Peers> {};

TEST_P(DevicePeerTest, OpensOnlyADeviceServedByTheCallerOrRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as other users";
  const Peers& peers = GetParam();
  char folder[] = "/tmp/kelvane-peer-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  ASSERT_EQ(chmod(folder, 0777), 0);
  const std::string path = std::string(folder) + "/Kelvane";
  // The listener closes `ready` once it listens, and ends when `release`
  // is closed.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t listener = ForkAs(peers.listener, [&] {
    close(ready[0]);
    close(release[1]);
    const int socket = standin::BindLocal(path, false);
    if (socket < 0 || chmod(path.c_str(), 0777) != 0 || listen(socket, 4) != 0) return 1;
    close(ready[1]);
    char byte;
    while (read(release[0], &byte, 1) > 0) {
    }
    return 0;
  });
  close(ready[1]);
  close(release[0]);
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 0) << "the listener did not start";

  {
    const testing::EffectiveUser caller(peers.caller);
    ASSERT_TRUE(caller.taken());
    const UniqueFileHandle device(posix::ConnectDevice(path));
    EXPECT_EQ(device.valid(), peers.opened);
  }

  close(release[1]);
  close(ready[0]);
  EXPECT_EQ(ExitStatusOf(listener), 0);
  unlink(path.c_str());
  rmdir(folder);
}

INSTANTIATE_TEST_SUITE_P(Peers, DevicePeerTest,
                         ::testing::Values(Peers{"TheCallersOwn", 65534, 65534, true},
                                           Peers{"Roots", 0, 65534, true},
                                           Peers{"AnotherUsers", 65534, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane
