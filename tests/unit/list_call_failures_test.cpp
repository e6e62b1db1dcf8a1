// A list call that fails returns null and leaves the export file exactly
// as it was; it closes the device and releases the snapshot (checked by the
// fixture).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/system_directory_test.h"

namespace kelvane {
namespace {

using fake::Call;
using fake::FakePlatform;
using testing::Slots;
using testing::Snapshot;
using testing::SystemDirectoryTest;

// Makes a list call fail at one step after another and checks that the caller gets null and the
// old export file, untouched. The fixture first puts an old ctrl.data in place and scripts a good
// list, so a null result comes from the injected fault alone. Further tests cover the retries of a
// refused move, and a sweep fails each platform call in turn until a run meets no fault.
const std::string kOldFile = "C:\\old\r\nC:\\older\r\n";

// Long enough to need several blocks, so a write can fail halfway.
Slots NewList() {
  Slots slots;
  for (std::uint32_t slot = 0; slot < kSlotCount; ++slot) {
    // A line is 200 bytes and CR LF, so the whole file has 512 * 202 = 103424 bytes. The letters A
    // to Z hold no '~', so ctrl.data leaves no entry out.
    slots.emplace_back(slot, std::string(200, static_cast<char>('A' + slot % 26)));
  }
  return slots;
}

class ListFailureFixture : public SystemDirectoryTest {
 protected:
  ListFailureFixture() {
    Write("ctrl.data", kOldFile);
    fake.ScriptList(Snapshot(NewList()));
  }

  void ExpectOldFileKept() const {
    EXPECT_EQ(Read("ctrl.data"), kOldFile);
    // The whole directory listing is compared, so a temporary under any name would show.
    EXPECT_EQ(Files(), std::vector<std::string>{"ctrl.data"}) << "no temporary file is left";
  }

  // Files the call tried to create, the device aside.
  std::size_t FilesCreated() const {
    std::size_t created = 0;
    // Failed opens count too: when no temporary file can be opened, the call has still reached the
    // files.
    for (const auto& open : fake.CallsOf(Call::kCreateFile)) {
      created += open.path != kControlDeviceName;
    }
    return created;
  }
};

struct FailureCase {
  const char* name;
  std::function<void(FakePlatform&)> inject;
  bool reachesTheFiles;  // a temporary file was to be opened
};

class ListFailureTest : public ListFailureFixture,
                        public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ListFailureTest, ReturnsNullAndKeepsTheOldFile) {
  GetParam().inject(fake);
  EXPECT_EQ(AddGetFileList(), nullptr);
  ExpectOldFileKept();
  // Shows how far the call came, so that a case cannot pass because of a failure at an earlier
  // step.
  EXPECT_EQ(FilesCreated() > 0, GetParam().reachesTheFiles);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ListFailureTest,
    ::testing::Values(
        FailureCase{"DeviceDoesNotOpen", [](FakePlatform& f) { f.FailAll(Call::kCreateFile); },
                    false},
        FailureCase{"ExchangeRefused", [](FakePlatform& f) { f.FailAll(Call::kDeviceIoControl); },
                    false},
        FailureCase{"NoMemoryForTheSnapshot", [](FakePlatform& f) { f.FailAll(Call::kHeapAlloc); },
                    false},
        FailureCase{"NoSystemDirectory",
                    [](FakePlatform& f) { f.FailAll(Call::kGetSystemDirectory); }, false},
        FailureCase{"SystemDirectoryLongerThanMaxPath",
                    [](FakePlatform& f) { f.SetSystemDirectory(std::string(300, 'd')); }, false},
        FailureCase{"SystemDirectoryLeavesNoRoomForTheName",
                    [](FakePlatform& f) { f.SetSystemDirectory(std::string(250, 'd')); }, false},
        FailureCase{"NoTemporaryFileOpens",
                    [](FakePlatform& f) {
                      // every open after the device's: both tries at each of 16
                      // names, in every round of the wait for a name
                      for (int n = 2; n <= 2000; ++n) f.FailNthCallOf(Call::kCreateFile, n);
                    },
                    true},
        FailureCase{"FirstWriteFails", [](FakePlatform& f) { f.FailAll(Call::kWriteFile); }, true},
        FailureCase{"AWriteHalfwayFails",
                    [](FakePlatform& f) { f.FailNthCallOf(Call::kWriteFile, 3); }, true},
        FailureCase{"AWriteCutShortReportsSuccess", [](FakePlatform& f) { f.ShortenNthWrite(2); },
                    true},
        FailureCase{"FlushFails", [](FakePlatform& f) { f.FailAll(Call::kFlushFileBuffers); },
                    true},
        FailureCase{"MoveAlwaysRefused", [](FakePlatform& f) { f.FailAll(Call::kMoveFileEx); },
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListFailureFixture, WithTheDeviceMissingNothingIsAllocated) {
  fake.FailAll(Call::kCreateFile);
  EXPECT_EQ(AddGetPAFileList(), nullptr);
  EXPECT_EQ(Count(Call::kHeapAlloc), 0u);
  // The failed open is the only platform call: it is not tried again, and the heap is not even
  // asked for.
  EXPECT_EQ(fake.calls().size(), 1u);
}

TEST_F(ListFailureFixture, ARefusedExchangeIsNotAnEmptyList) {
  fake.FailAll(Call::kDeviceIoControl);
  EXPECT_EQ(AddGetFileList(), nullptr);
  EXPECT_EQ(Count(Call::kCloseHandle), 1u);
  // The snapshot is already allocated when the exchange fails, and must be released. Taking the
  // refusal for an empty list would replace ctrl.data with an empty file.
  EXPECT_EQ(Count(Call::kHeapFree), 1u);
}

// A move refused `refusals` times: tried again every 25 ms, five times in
// all, then given up.
class MoveRetryTest : public ListFailureFixture, public ::testing::WithParamInterface<int> {};

TEST_P(MoveRetryTest, ARefusedMoveIsTriedAgainForATenthOfASecond) {
  const int refusals = GetParam();
  for (int n = 1; n <= refusals; ++n) fake.FailNthCallOf(Call::kMoveFileEx, n);
  char* snapshot = AddGetFileList();
  // Two refusals give 3 attempts and 50 ms of waiting; four give 5 attempts and 100 ms. From five
  // on it stays at 5 attempts and 100 ms, as no wait follows the last refusal.
  const int attempts = refusals < 5 ? refusals + 1 : 5;
  EXPECT_EQ(Count(Call::kMoveFileEx), static_cast<std::size_t>(attempts));
  EXPECT_EQ(fake.clock(), 25u * static_cast<unsigned>(attempts - 1));
  if (refusals < 5) {
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(Read("ctrl.data")->size(), kSlotCount * 202u);
    EXPECT_EQ(Files(), std::vector<std::string>{"ctrl.data"});
  } else {
    EXPECT_EQ(snapshot, nullptr);
    ExpectOldFileKept();
  }
  // Serves both branches, since releasing null does nothing.
  FreeFileList(snapshot);
}

// Range leaves out its end, so this runs 0 to 6 refusals: 4 is the last that succeeds, 5 the first
// that gives up, and 6 shows that no further try is made.
INSTANTIATE_TEST_SUITE_P(Refusals, MoveRetryTest, ::testing::Range(0, 7));

// Every platform call in turn fails once. Whatever happens, the caller gets
// null and the old file, or the snapshot and the whole new file.
TEST_F(ListFailureFixture, AnyOneFailedCallLeavesTheOldFileOrTheWholeNewOne) {
  const std::string newFile = [] {
    std::string bytes;
    for (const auto& slot : NewList()) bytes += slot.second + "\r\n";
    return bytes;
  }();
  for (int n = 1;; ++n) {
    fake.Reset();
    fake.SetSystemDirectory(directory);
    Write("ctrl.data", kOldFile);
    fake.ScriptList(Snapshot(NewList()));
    fake.FailNthCall(n);
    char* snapshot = AddGetFileList();
    if (!fake.Injected()) {
      EXPECT_NE(snapshot, nullptr);
      FreeFileList(snapshot);
      break;
    }
    // A snapshot only with the new file; null mostly with the old one, but
    // also when the file in place could not be told from another's.
    const bool replaced = Read("ctrl.data") != kOldFile;
    if (replaced) {
      EXPECT_EQ(Read("ctrl.data"), newFile) << "call " << n;
      EXPECT_EQ(Files(), std::vector<std::string>{"ctrl.data"}) << "call " << n;
    } else {
      ExpectOldFileKept();
    }
    EXPECT_TRUE(snapshot == nullptr || replaced) << "call " << n;
    EXPECT_EQ(fake.OpenDevices(), 0u) << "call " << n;
    FreeFileList(snapshot);
    EXPECT_EQ(fake.LiveAllocations(), 0u) << "call " << n;
  }
}

}  // namespace
}  // namespace kelvane
