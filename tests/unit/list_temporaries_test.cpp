// The temporary files of the list export files, with other callers at
// work: each call writes under a name no live caller holds, never opens or
// removes another caller's file, waits for a name while all are in use,
// and takes over what a crashed caller left, so that no more than sixteen
// temporary files per list ever stand there.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "src/platform/host_files.h"
#include "tests/support/system_directory_test.h"

namespace kelvane {
namespace {

using testing::Snapshot;
using testing::SystemDirectoryTest;

constexpr char kDigits[] = "0123456789abcdef";
constexpr int kNames = 16;
const std::string kOldFile = "C:\\old\r\n";
const std::string kOtherCallersBytes = "half-written by another caller";
const std::string kCrashedCallersBytes = std::string(3000, 'x');

std::string TemporaryName(int digit) { return std::string("notctrl.tmp") + kDigits[digit]; }

struct TemporariesCase {
  const char* name;
  std::set<int> held;   // written and held open by live callers
  std::set<int> stale;  // left by crashed callers
  int expectedName;     // the name the call writes under; -1 when it finds none
};

void PrintTo(const TemporariesCase& c, std::ostream* out) { *out << c.name; }

class ListTemporariesTest : public SystemDirectoryTest,
                            public ::testing::WithParamInterface<TemporariesCase> {
 protected:
  ~ListTemporariesTest() override { LetGo(); }

  // Opened the way a list call opens its temporary file, as another caller
  // in the midst of its write.
  void Hold(int digit) {
    const std::string path = directory + "\\" + TemporaryName(digit);
    const HANDLE file = host::OpenFile(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(host::WriteToFile(file, kOtherCallersBytes.data(),
                                  static_cast<DWORD>(kOtherCallersBytes.size()), nullptr));
    held_.push_back(file);
  }

  // The other callers close their files (which Windows lets no one read
  // while they hold them).
  void LetGo() {
    for (HANDLE file : held_) host::CloseFile(file);
    held_.clear();
  }

 private:
  std::vector<HANDLE> held_;
};

TEST_P(ListTemporariesTest, NoOtherCallersFileIsTouched) {
  const TemporariesCase& c = GetParam();
  Write("notctrl.data", kOldFile);
  for (int digit : c.held) Hold(digit);
  for (int digit : c.stale) Write(TemporaryName(digit), kCrashedCallersBytes);
  fake.ScriptList(Snapshot({{0, "C:\\New"}}));

  char* snapshot = AddGetNoCtrlFileList();
  EXPECT_EQ(snapshot != nullptr, c.expectedName >= 0);
  EXPECT_EQ(Read("notctrl.data"), c.expectedName >= 0 ? "C:\\New\r\n" : kOldFile);
  FreeFileList(snapshot);

  LetGo();
  std::vector<std::string> expectedFiles = {"notctrl.data"};
  for (int digit = 0; digit < kNames; ++digit) {
    if (c.held.count(digit) != 0) {
      EXPECT_EQ(Read(TemporaryName(digit)), kOtherCallersBytes) << "a live caller's file changed";
    } else if (c.stale.count(digit) != 0 && digit != c.expectedName) {
      EXPECT_EQ(Read(TemporaryName(digit)), kCrashedCallersBytes);
    } else {
      continue;
    }
    expectedFiles.push_back(TemporaryName(digit));
  }
  EXPECT_EQ(Files(), expectedFiles);
  for (const auto& removal : fake.CallsOf(fake::Call::kDeleteFile)) {
    ADD_FAILURE() << "removed " << removal.path;
  }
}

std::set<int> Names(int first, int last) {
  std::set<int> names;
  for (int digit = first; digit <= last; ++digit) names.insert(digit);
  return names;
}

INSTANTIATE_TEST_SUITE_P(
    OtherCallers, ListTemporariesTest,
    ::testing::Values(TemporariesCase{"NoneAtWork", {}, {}, 0},
                      TemporariesCase{"OneWritingTakesTheNextName", {0}, {}, 1},
                      TemporariesCase{"FifteenWritingLeaveTheLastName", Names(0, 14), {}, 15},
                      TemporariesCase{"ACrashedCallersFileIsTakenOver", {}, {0}, 0},
                      TemporariesCase{"OnlyAFileNoOneHoldsIsTakenOver", Names(0, 2), Names(3, 15),
                                      3},
                      TemporariesCase{"EveryNameLeftByCrashesStillLeavesOne", {}, Names(0, 15), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Sixteen callers at work: the call waits, with growing pauses, until one
// lets go, and writes under that name.
TEST_F(ListTemporariesTest, WithEveryNameInUseWaitsForOne) {
  for (int digit = 0; digit < kNames; ++digit) Hold(digit);
  int sleeps = 0;
  fake.OnSleep([&](DWORD) {
    if (++sleeps == 4) LetGo();
  });
  fake.ScriptList(Snapshot({{0, "C:\\New"}}));

  char* snapshot = AddGetNoCtrlFileList();
  EXPECT_NE(snapshot, nullptr);
  FreeFileList(snapshot);
  EXPECT_EQ(Read("notctrl.data"), "C:\\New\r\n");
  std::vector<DWORD> waits;
  for (const auto& sleep : fake.CallsOf(fake::Call::kSleep)) waits.push_back(sleep.milliseconds);
  EXPECT_EQ(waits, (std::vector<DWORD>{1, 2, 4, 8}));
}

// Names held for good (by a process that never lets go): the wait is
// bounded, and the export file stays as it was.
TEST_F(ListTemporariesTest, TheWaitForANameIsBounded) {
  Write("notctrl.data", kOldFile);
  for (int digit = 0; digit < kNames; ++digit) Hold(digit);
  fake.ScriptList(Snapshot({{0, "C:\\New"}}));

  EXPECT_EQ(AddGetNoCtrlFileList(), nullptr);
  EXPECT_EQ(Read("notctrl.data"), kOldFile);
  DWORD waited = 0;
  for (const auto& sleep : fake.CallsOf(fake::Call::kSleep)) waited += sleep.milliseconds;
  EXPECT_GE(waited, 1000u);
  EXPECT_LE(waited, 2000u);
}

}  // namespace
}  // namespace kelvane
