// The journal of changes behind the state's image, damaged and on a disk
// that takes no more: a last record cut short or spoilt, as a crash in its
// write leaves it, is left out at start; a damaged record with more behind
// it is refused; a change that cannot be written is undone and nothing of
// it stays on disk, so that after a kill the lists hold what was reported
// done and nothing else.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/attacks/attack_test.h"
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
  std::string Add(const char* path) { return PathCommand(Connect(), code::kAddNoCtrl, path); }
  std::vector<std::string> Listed() { return ListEntries(Connect(), code::kListNoCtrl); }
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
