// The journal of changes behind the state's image, damaged, too long and
// on a disk that takes no more: a last record cut short or spoilt, as a
// crash in its write leaves it, or refused for what it holds, is left out
// at start, logged and kept aside; a damaged record with more behind it,
// or more records than the state may hold, is refused; SIGTERM while the
// journal is read ends the daemon with the file untouched; a change that
// cannot be written is undone and nothing of it stays on disk, so that
// after a kill the lists hold what was reported done and nothing else.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/attacks/attack_test.h"
#include "tests/support/daemon_process.h"
#include "tests/support/eventually.h"
#include "wire/control_codes.h"
#include "wire/reply_texts.h"

namespace kelvane {
namespace {

using testing::AttackTest;
using testing::ListEntries;
using testing::PathCommand;
using testing::ResourceLimit;

constexpr int kBadState = 65;  // kelvaned's exit status for a state it cannot read
const std::vector<std::string> kTwoAdded = {"C:\\A", "C:\\B"};

class StateJournalTest : public AttackTest {
 protected:
  std::string Add(const char* path) { return PathCommand(Connect(), ioctl::kAddNoCtrl, path); }
  std::vector<std::string> Listed() { return ListEntries(Connect(), ioctl::kListNoCtrl); }
  uintmax_t StateSize() const { return std::filesystem::file_size(StatePath()); }
  void WriteState(const std::string& bytes) const {
    std::ofstream(StatePath(), std::ios::binary | std::ios::trunc) << bytes;
  }
  void Kill() {
    Signal(SIGKILL);
    Reap();
  }

  // Two additions journaled behind the image, and a kill: the length of a
  // record.
  uintmax_t TwoAdditionsAndAKill() {
    StartDaemon();
    const uintmax_t image = StateSize();
    EXPECT_EQ(Add("C:\\A"), reply::kAddNoCtrlSucceeded);
    const uintmax_t record = StateSize() - image;
    EXPECT_EQ(Add("C:\\B"), reply::kAddNoCtrlSucceeded);
    EXPECT_EQ(StateSize(), image + 2 * record) << "one record a change";
    Kill();
    return record;
  }
};

// What a write cut short by a crash may leave behind the last record.
struct Tail {
  const char* name;
  std::string (*make)(std::string lastRecord);
};
// Names the case in test names and failure messages.
void PrintTo(const Tail& value, std::ostream* out) { *out << value.name; }

class TornTailTest : public StateJournalTest, public ::testing::WithParamInterface<Tail> {};

TEST_P(TornTailTest, IsLeftOutAndTheNextChangeKept) {
  const uintmax_t record = TwoAdditionsAndAKill();
  const std::string state = ReadFile(StatePath());
  WriteState(state + GetParam().make(state.substr(state.size() - record)));

  StartDaemon();
  EXPECT_EQ(Listed(), kTwoAdded);
  EXPECT_EQ(Add("C:\\C"), reply::kAddNoCtrlSucceeded);
  Kill();
  StartDaemon();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"C:\\A", "C:\\B", "C:\\C"}));
}

INSTANTIATE_TEST_SUITE_P(
    Tails, TornTailTest,
    ::testing::Values(
        Tail{"OneByte", [](std::string last) { return last.substr(0, 1); }},
        Tail{"HalfARecord", [](std::string last) { return last.substr(0, last.size() / 2); }},
        Tail{"ARecordWithAByteChanged",
             [](std::string last) {
               last[8] ^= 1;
               return last;
             }},
        Tail{"ZerosOfARecord", [](std::string last) { return std::string(last.size(), '\0'); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StateJournalTest, ADamagedRecordBeforeTheLastIsRefused) {
  const uintmax_t record = TwoAdditionsAndAKill();
  std::string state = ReadFile(StatePath());
  state[state.size() - 2 * record + 8] ^= 1;
  WriteState(state);

  EXPECT_EQ(RunDaemon(), kBadState);
  EXPECT_EQ(ReadFile(StatePath()), state) << "left as it is";
  EXPECT_NE(DaemonLog().find("damaged change record"), std::string::npos) << DaemonLog();
}

// The files the daemon set refused records aside in.
std::vector<std::filesystem::path> KeptAside(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    if (entry.path().filename().string().rfind("driver.state.refused-", 0) == 0) {
      kept.push_back(entry.path());
    }
  }
  return kept;
}

TEST_F(StateJournalTest, ALastRecordWithARightChecksumButRefusedIsLoggedAndKeptAside) {
  StartDaemon();
  std::string before = ReadFile(StatePath());
  ASSERT_EQ(Add("C:\\A"), reply::kAddNoCtrlSucceeded);
  ASSERT_EQ(Add("C:\\B"), reply::kAddNoCtrlSucceeded);
  const std::string state = ReadFile(StatePath());
  const size_t record = (state.size() - before.size()) / 2;
  const std::string bInSecondSlot = state.substr(state.size() - record);
  ASSERT_EQ(PathCommand(Connect(), ioctl::kDeleteNoCtrl, "C:\\A"), reply::kDeleteNoCtrlSucceeded);
  ASSERT_EQ(PathCommand(Connect(), ioctl::kDeleteNoCtrl, "C:\\B"), reply::kDeleteNoCtrlSucceeded);
  ASSERT_EQ(Add("C:\\B"), reply::kAddNoCtrlSucceeded);
  Kill();
  // B stands in the first slot now: a record of it in the second, whole
  // and with its checksum, cannot be applied.
  WriteState(ReadFile(StatePath()) + bInSecondSlot);

  StartDaemon();
  EXPECT_EQ(Listed(), std::vector<std::string>{"C:\\B"});
  EXPECT_NE(DaemonLog().find("is left out; it is kept in"), std::string::npos) << DaemonLog();
  const auto kept = KeptAside(root());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadFile(kept[0]), bInSecondSlot);
}

class LongJournalTest : public StateJournalTest {
 protected:
  static constexpr size_t kMostRecords = 16384;
  // The state with `entries` directories of long names added, so that
  // each record takes its time to apply, and then `records` records, each
  // pair adding and removing a directory; the daemon is stopped.
  std::string MakeState(size_t records, int entries = 0) {
    StartDaemon({"--journal-records", std::to_string(kMostRecords)});
    const HANDLE device = Connect();
    const std::string longName = "C:\\" + std::string(200, 'd') + "\\";
    for (int i = 0; i < entries; ++i) {
      EXPECT_EQ(PathCommand(device, ioctl::kAddNoCtrl, (longName + std::to_string(i)).c_str()),
                reply::kAddNoCtrlSucceeded);
    }
    const uintmax_t image = StateSize();
    EXPECT_EQ(Add("C:\\X"), reply::kAddNoCtrlSucceeded);
    EXPECT_EQ(PathCommand(Connect(), ioctl::kDeleteNoCtrl, "C:\\X"), reply::kDeleteNoCtrlSucceeded);
    EXPECT_EQ(StopDaemon(), 0);
    const std::string state = ReadFile(StatePath());
    std::string made = state.substr(0, image);
    const std::string pair = state.substr(image);
    for (size_t i = 0; i < records / 2; ++i) made += pair;
    WriteState(made);
    return made;
  }
};

TEST_F(LongJournalTest, OfTheMostRecordsAllowedIsRead) {
  MakeState(kMostRecords);
  StartDaemon();
  EXPECT_EQ(Listed(), std::vector<std::string>{});
}

TEST_F(LongJournalTest, OfMoreRecordsThanAllowedIsRefusedAndLeftAsItIs) {
  const std::string state = MakeState(kMostRecords + 2);
  EXPECT_EQ(RunDaemon(), kBadState);
  EXPECT_EQ(ReadFile(StatePath()), state) << "left as it is";
  EXPECT_NE(DaemonLog().find("a driver state holds 16384 at most"), std::string::npos)
      << DaemonLog();
}

TEST_F(LongJournalTest, SigtermWhileItIsReadEndsTheDaemonWithTheFileUntouched) {
  constexpr int kEntries = 500;
  const std::string state = MakeState(kMostRecords - kEntries, kEntries);
  const std::string log = (root().parent_path() / "reading.log").string();
  const pid_t daemon = testing::SpawnDaemon(KELVANED_PATH, root().string(), log);
  // The line comes before the journal is read.
  ASSERT_TRUE(testing::Eventually([&] { return ReadFile(log).find("reading") != std::string::npos; }))
      << ReadFile(log);
  kill(daemon, SIGTERM);
  EXPECT_EQ(testing::ReapDaemon(daemon), 0);
  EXPECT_EQ(ReadFile(log).find("serving"), std::string::npos) << "stopped before serving";
  EXPECT_EQ(ReadFile(StatePath()), state) << "not folded";
}

// How the daemon keeps its state, and where the file size limit stands
// against the state's length when the change is written.
struct FullDisk {
  const char* name;
  std::vector<std::string> options;
  int limitBeyondState;
};
// Names the case in test names and failure messages.
void PrintTo(const FullDisk& value, std::ostream* out) { *out << value.name; }

class FullDiskTest : public StateJournalTest, public ::testing::WithParamInterface<FullDisk> {};

TEST_P(FullDiskTest, AChangeThatCannotBeWrittenIsUndoneAndNothingOfItStays) {
  StartDaemon(GetParam().options);
  ASSERT_EQ(Add("C:\\A"), reply::kAddNoCtrlSucceeded);
  const uintmax_t size = StateSize();
  {
    // The write stops part way, at the limit.
    ResourceLimit limit(daemon(), RLIMIT_FSIZE, size + GetParam().limitBeyondState);
    EXPECT_EQ(Add("C:\\B"), "failed");
    EXPECT_EQ(StateSize(), size) << "nothing of the change on disk";
    EXPECT_EQ(Listed(), std::vector<std::string>{"C:\\A"});
  }
  EXPECT_NE(DaemonLog().find("the change is undone"), std::string::npos) << DaemonLog();
  EXPECT_EQ(Add("C:\\C"), reply::kAddNoCtrlSucceeded);
  Kill();
  StartDaemon(GetParam().options);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"C:\\A", "C:\\C"}));
}

INSTANTIATE_TEST_SUITE_P(
    Disks, FullDiskTest,
    ::testing::Values(FullDisk{"InTheMiddleOfARecord", {}, 100},
                      FullDisk{"InTheMiddleOfTheWholeState", {"--journal-records", "0"}, -100}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane
