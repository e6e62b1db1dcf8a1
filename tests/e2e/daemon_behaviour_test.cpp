// kelvaned itself, spoken to in frames: who may connect, what a broken
// frame costs, how the state file is kept, and how the daemon ends.
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/format.h"
#include "src/platform/posix/device_socket.h"
#include "src/platform/posix/files.h"
#include "standin/socket_frame.h"
#include "tests/support/daemon_test.h"
#include "tests/support/device_client.h"
#include "wire/control_codes.h"
#include "wire/reply_texts.h"

namespace kelvane {
namespace {

using testing::DaemonTest;
using testing::ListEntries;
using testing::NonceServed;
using testing::PathCommand;

// Reads the mode of the path itself, without following a symbolic link. The mask drops the file
// type and keeps the permission, set-id and sticky bits. When lstat fails, the zeroed struct makes
// the result 0 beside the reported failure.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

class DaemonBehaviourTest : public DaemonTest {
 protected:
  // A device handle on the daemon's socket.
  HANDLE Connect() {
    const HANDLE device = clients_.Connect(SocketPath());
    EXPECT_NE(device, INVALID_HANDLE_VALUE);
    return device;
  }

  std::vector<std::string> NoCtrlList() { return ListEntries(Connect(), ioctl::kListNoCtrl); }

  void WriteState(const std::string& bytes) {
    // Opening the stream truncates the file, so the bytes replace the whole state; the temporary
    // stream is closed at the end of the statement, before a daemon can be started on it.
    std::ofstream(StatePath(), std::ios::binary) << bytes;
  }

 private:
  testing::DeviceClients clients_;
};

TEST_F(DaemonBehaviourTest, OnlyTheOwnerReachesTheSocketAndTheState) {
  StartDaemon();
  EXPECT_EQ(ModeOf(root() / "dev"), 0700u);
  EXPECT_EQ(ModeOf(SocketPath()), 0600u);
  ASSERT_EQ(PathCommand(Connect(), ioctl::kAddNoCtrl, "C:\\Temp"), reply::kAddNoCtrlSucceeded);
  EXPECT_EQ(ModeOf(StatePath()), 0600u);
}

// The daemon holds the digest of every entry's code: it writes no core,
// and, not dumpable, its memory is root's alone (as it is anyway when the
// test runs as root).
TEST_F(DaemonBehaviourTest, WritesNoCoreAndLetsOnlyRootReadItsMemory) {
  StartDaemon();
  const std::string limits = ReadFile("/proc/" + std::to_string(daemon()) + "/limits");
  EXPECT_TRUE(std::regex_search(limits, std::regex("Max core file size +0 +0\\s"))) << limits;
  struct stat memory {};
  ASSERT_EQ(stat(("/proc/" + std::to_string(daemon()) + "/mem").c_str(), &memory), 0);
  EXPECT_EQ(memory.st_uid, 0u);
}

TEST_F(DaemonBehaviourTest, EndsCleanlyOnSigtermAndOnSigint) {
  for (const int signal : {SIGTERM, SIGINT}) {
    StartDaemon();
    Connect();  // a client still connected does not hold the daemon up
    Signal(signal);
    // Reap also clears the daemon's pid, which StartDaemon requires before the next round of the
    // loop.
    EXPECT_EQ(Reap(), 0) << DaemonLog();
    EXPECT_FALSE(std::filesystem::exists(SocketPath())) << signal;
  }
}

TEST_F(DaemonBehaviourTest, WrongLengthsFailTheRequestNotTheConnection) {
  StartDaemon();
  const HANDLE device = Connect();
  uint8_t out[2] = {};
  DWORD returned = 9;
  EXPECT_FALSE(posix::ExchangeFrame(device, ioctl::kNonceAdd, nullptr, 0, out, 2, &returned));
  EXPECT_EQ(returned, 0u);
  EXPECT_FALSE(posix::ExchangeFrame(device, 0x22222222, nullptr, 0, out, 1, &returned));
  EXPECT_TRUE(NonceServed(device));
}

struct BrokenFrame {
  const char* name;
  std::vector<uint8_t> bytes;
};
// Names the case in test names and failure messages.
void PrintTo(const BrokenFrame& value, std::ostream* out) { *out << value.name; }

// Lays out a request header as four little-endian words at offsets 0, 4, 8 and 12. The lengths are
// only promised: no input bytes follow, and nothing is checked, so that a test can build headers a
// proper client would not send.
std::vector<uint8_t> Header(uint32_t magic, uint32_t code, uint32_t in, uint32_t out) {
  std::vector<uint8_t> bytes(frame::kRequestHeaderLength);
  StoreLittleEndian32(magic, bytes.data());
  StoreLittleEndian32(code, bytes.data() + 4);
  StoreLittleEndian32(in, bytes.data() + 8);
  StoreLittleEndian32(out, bytes.data() + 12);
  return bytes;
}

class BrokenFrameTest : public DaemonBehaviourTest,
                        public ::testing::WithParamInterface<BrokenFrame> {};

TEST_P(BrokenFrameTest, DropsThatClientAndServesTheOthers) {
  StartDaemon();
  const HANDLE bystander = Connect();
  // The raw descriptor is needed because ExchangeFrame refuses oversized requests itself, and such
  // a frame would never reach the daemon.
  const int broken = posix::DescriptorFromHandle(Connect());
  const std::vector<uint8_t>& bytes = GetParam().bytes;
  // MSG_NOSIGNAL turns a connection closed by the daemon into a failed send; otherwise SIGPIPE
  // could end the whole test process.
  ASSERT_EQ(send(broken, bytes.data(), bytes.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(bytes.size()));
  uint8_t answer[1];
  // Blocks until the daemon answers or closes. A result of 0 is an orderly end of the stream, so
  // both an answer byte and an error fail the check.
  EXPECT_EQ(recv(broken, answer, sizeof answer, 0), 0) << "the daemon hung up";
  // One client connected before the broken frame and one connected after it must both be served.
  EXPECT_TRUE(NonceServed(bystander));
  EXPECT_TRUE(NonceServed(Connect()));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, BrokenFrameTest,
    ::testing::Values(
        BrokenFrame{"WrongMagic", Header(0x12345678, ioctl::kNonceAdd, 0, 1)},
        BrokenFrame{"InputAboveTheLimit",
                    Header(frame::kRequestMagic, ioctl::kAddNoCtrl, frame::kMaxInput + 1, 64)},
        BrokenFrame{"OutputAboveTheLimit",
                    Header(frame::kRequestMagic, ioctl::kListNoCtrl, 0, frame::kMaxOutput + 1)},
        BrokenFrame{"LengthsOfAnotherSize",
                    Header(frame::kRequestMagic, ioctl::kAddNoCtrl, 0xFFFFFFFFu, 0xFFFFFFFFu)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DaemonBehaviourTest, AClientStalledInTheMiddleOfAFrameHoldsUpNoOther) {
  StartDaemon();
  const int stalled = posix::DescriptorFromHandle(Connect());
  const std::vector<uint8_t> half = Header(frame::kRequestMagic, ioctl::kAddNoCtrl, 256, 64);
  ASSERT_EQ(send(stalled, half.data(), half.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(half.size()));
  EXPECT_TRUE(NonceServed(Connect()));
  const HANDLE other = Connect();
  EXPECT_EQ(PathCommand(other, ioctl::kAddNoCtrl, "C:\\Temp"), reply::kAddNoCtrlSucceeded);
}

TEST_F(DaemonBehaviourTest, AChangeThatCannotBeSavedIsUndone) {
  // The temporary file cannot be made where a folder stands: the state is
  // not written at start, and so the next change must write it whole.
  const std::filesystem::path temporary = StatePath().string() + ".tmp";
  std::filesystem::create_directories(temporary);
  StartDaemon();
  const HANDLE device = Connect();
  EXPECT_EQ(PathCommand(device, ioctl::kAddNoCtrl, "C:\\Temp"), "failed");
  EXPECT_TRUE(NoCtrlList().empty());
  EXPECT_NE(DaemonLog().find("driver.state"), std::string::npos);
  EXPECT_EQ(DaemonLog().find("added to"), std::string::npos) << "an undone change is no change";

  std::filesystem::remove(temporary);
  EXPECT_EQ(PathCommand(device, ioctl::kAddNoCtrl, "C:\\Temp"), reply::kAddNoCtrlSucceeded);
  EXPECT_EQ(NoCtrlList(), std::vector<std::string>{"C:\\Temp"});
}

// What stands before a record's text: its time stamp and a space.
constexpr size_t kStamp = sizeof "2027-01-04T12:30:05.042Z " - 1;

// The log's lines that record accepted changes.
std::vector<std::string> ChangeLines(const std::string& log) {
  static const std::regex kChange(
      "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z kelvaned: [a-z -]+, asked by uid "
      "\\d+, pid \\d+: .*");
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (std::regex_match(line, kChange)) lines.push_back(line);
  }
  return lines;
}

// Every accepted change is a line with its time (ISO 8601, UTC), what was
// done, the uid and pid of the peer that asked, and the path as the tools
// show it; a request that changes nothing is none.
TEST_F(DaemonBehaviourTest, EveryAcceptedChangeIsLoggedWithItsTimeAndPeer) {
  StartDaemon();
  const HANDLE device = Connect();
  ASSERT_EQ(PathCommand(device, ioctl::kAddNoCtrl, "D:\\\xB2\xE2"), reply::kAddNoCtrlSucceeded);
  ASSERT_EQ(PathCommand(device, ioctl::kDeleteNoCtrl, "C:\\Absent"), reply::kDeleteNoCtrlFailed);
  ASSERT_EQ(PathCommand(device, ioctl::kDeleteNoCtrl, "D:\\\xB2\xE2"),
            reply::kDeleteNoCtrlSucceeded);
  const std::string peer = Format("asked by uid %u, pid %d: ", static_cast<unsigned>(getuid()),
                                  static_cast<int>(getpid()));
  const std::vector<std::string> lines = ChangeLines(DaemonLog());
  ASSERT_EQ(lines.size(), 2u) << DaemonLog();
  EXPECT_EQ(lines[0].substr(kStamp),
            "kelvaned: added to the non-controlled directories, " + peer + "$'D:\\\\\\xb2\\xe2'");
  EXPECT_EQ(lines[1].substr(kStamp), "kelvaned: removed from the non-controlled directories, " +
                                         peer + "$'D:\\\\\\xb2\\xe2'");
}

// A flood of changes is recorded whole: no accepted change goes unlogged.
TEST_F(DaemonBehaviourTest, AFloodOfChangesIsLoggedWhole) {
  StartDaemon();
  const HANDLE device = Connect();
  constexpr int kChanges = 200;
  for (int i = 0; i < kChanges / 2; ++i) {
    ASSERT_EQ(PathCommand(device, ioctl::kAddNoCtrl, "C:\\Flood"), reply::kAddNoCtrlSucceeded);
    ASSERT_EQ(PathCommand(device, ioctl::kDeleteNoCtrl, "C:\\Flood"),
              reply::kDeleteNoCtrlSucceeded);
  }
  EXPECT_EQ(ChangeLines(DaemonLog()).size(), static_cast<size_t>(kChanges));
}

TEST_F(DaemonBehaviourTest, ASecondDaemonOnTheSameRootIsRefused) {
  StartDaemon();
  // RunDaemon waits for the second process to end and leaves the fixture's pid alone, so the first
  // daemon remains the one stopped at the end.
  EXPECT_NE(RunDaemon(), 0);
  EXPECT_NE(DaemonLog().find("another kelvaned"), std::string::npos) << DaemonLog();
  EXPECT_TRUE(NonceServed(Connect())) << "the first one still serves";
}

// Each way of spoiling a state the daemon wrote.
struct Damage {
  const char* name;
  // Edits the saved bytes in place; the cases pass lambdas without captures, which convert to this
  // plain function pointer.
  void (*spoil)(std::string* state);
};
// Names the case in test names and failure messages.
void PrintTo(const Damage& value, std::ostream* out) { *out << value.name; }

class DamagedStateTest : public DaemonBehaviourTest,
                         public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStateTest, IsRefusedAndLeftAsItIs) {
  StartDaemon();
  ASSERT_EQ(PathCommand(Connect(), ioctl::kAddNoCtrl, "C:\\Temp"), reply::kAddNoCtrlSucceeded);
  ASSERT_EQ(StopDaemon(), 0);
  std::string state = ReadFile(StatePath());
  GetParam().spoil(&state);
  WriteState(state);

  EXPECT_EQ(RunDaemon(), 65);
  EXPECT_EQ(ReadFile(StatePath()), state) << "untouched";
  EXPECT_NE(DaemonLog().find("driver.state"), std::string::npos) << DaemonLog();
  EXPECT_FALSE(std::filesystem::exists(SocketPath())) << "nothing served";
}

// The changed entry byte has one bit flipped, so it differs whatever it held before. That case,
// the changed magic and the text keep the file's length, so a check of the size alone would not
// notice them.
INSTANTIATE_TEST_SUITE_P(
    States, DamagedStateTest,
    ::testing::Values(
        Damage{"Empty", [](std::string* state) { state->clear(); }},
        Damage{"CutInTheImage", [](std::string* state) { state->resize(state->size() / 2); }},
        Damage{"AnEntryByteChanged", [](std::string* state) { (*state)[8] ^= 1; }},
        Damage{"TheMagicChanged", [](std::string* state) { (*state)[0] = 'X'; }},
        Damage{"Text", [](std::string* state) { state->assign(state->size(), 'x'); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane
