// The test kit's testing library: each case as its header and the testing
// page say, a stalled driver released by a new case and by a stop, full
// lists, no system directory, a fresh driver on each start, and the settle
// delay a test sets.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>

#include "kelvane_testkit.h"
#include "tests/support/temp_folder.h"

namespace {

const char kCode[] = "code one";

class TestKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = kelvane::testing::MakeTempFolder("kelvane-testkit-");
    ASSERT_FALSE(folder_.empty());
    ASSERT_EQ(KelvaneTestStart(folder_.c_str()), 1);
  }
  void TearDown() override {
    KelvaneTestStop();
    std::filesystem::remove_all(folder_);
  }

  // Whether a list call gives a snapshot, which it then releases.
  static bool Lists() {
    char* snapshot = AddGetNoCtrlFileList();
    FreeFileList(snapshot);
    return snapshot != nullptr;
  }

  std::string folder_;
};

// What each command gives in a case, with one entry of each list in place.
struct CaseRow {
  const char* name;
  int testCase;
  int noCtrlAdd, noCtrlDel, objectAdd, objectDelete, objectUpdate, processAdd, processDelete;
  bool lists;
};

class CaseTest : public TestKitTest, public ::testing::WithParamInterface<CaseRow> {};

TEST_P(CaseTest, EachCommandGivesWhatTheCaseMakesOfIt) {
  const CaseRow& row = GetParam();
  ASSERT_EQ(OnNoCtrlAdd("D:\\Held"), KELVANE_NOCTRL_ADD_ADDED);
  ASSERT_EQ(OnAddDirectory(kCode, "C:\\Held"), KELVANE_OBJECT_ADD_ADDED);
  ASSERT_EQ(OnAddProcess(kCode, "C:\\Held.exe"), KELVANE_PROCESS_ADD_ADDED);
  KelvaneTestSetCase(row.testCase);
  EXPECT_EQ(OnNoCtrlAdd("D:\\New"), row.noCtrlAdd);
  EXPECT_EQ(OnNoCtrlDel("D:\\Held"), row.noCtrlDel);
  EXPECT_EQ(OnAddDirectory(kCode, "C:\\New"), row.objectAdd);
  EXPECT_EQ(OnUpdate(kCode, kCode, "C:\\Held"), row.objectUpdate);
  EXPECT_EQ(OnDelete(kCode, "C:\\Held"), row.objectDelete);
  EXPECT_EQ(OnAddProcess(kCode, "C:\\New.exe"), row.processAdd);
  EXPECT_EQ(OnPaDelete("C:\\Held.exe", kCode), row.processDelete);
  EXPECT_EQ(Lists(), row.lists);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaseTest,
    ::testing::Values(
        CaseRow{"Driver", KELVANE_TEST_DRIVER, 1, 1, 1, 1, 1, 1, 1, true},
        CaseRow{"NoAnswer", KELVANE_TEST_NO_ANSWER, 3, 2, 0, 0, 0, 0, 2, true},
        CaseRow{"Unrecognised", KELVANE_TEST_UNRECOGNISED, 3, 2, 0, 0, 0, 0, 2, true},
        CaseRow{"NoChallenge", KELVANE_TEST_NO_CHALLENGE, 1, 1, 0, 0, 0, 0, 0, true},
        CaseRow{"Absent", KELVANE_TEST_ABSENT, 0, 0, 0, 0, 0, 0, 0, false},
        // A case the kit does not know is the driver's own.
        CaseRow{"Unknown", 99, 1, 1, 1, 1, 1, 1, 1, true}),
    [](const ::testing::TestParamInfo<CaseRow>& info) { return std::string(info.param.name); });

// A call to a stalled driver has not returned after this long.
constexpr auto kStillStalled = std::chrono::milliseconds(50);

TEST_F(TestKitTest, AStalledRequestReturnsWhenTheCaseChanges) {
  KelvaneTestSetCase(KELVANE_TEST_STALLED);
  auto call = std::async(std::launch::async, [] { return OnNoCtrlAdd("D:\\Slow"); });
  ASSERT_EQ(call.wait_for(kStillStalled), std::future_status::timeout);
  KelvaneTestSetCase(KELVANE_TEST_DRIVER);
  EXPECT_EQ(call.get(), KELVANE_NOCTRL_ADD_ADDED);
}

TEST_F(TestKitTest, AStalledRequestFailsWhenTheDriverStops) {
  KelvaneTestSetCase(KELVANE_TEST_STALLED);
  auto call = std::async(std::launch::async, [] { return OnAddDirectory(kCode, "C:\\Slow"); });
  ASSERT_EQ(call.wait_for(kStillStalled), std::future_status::timeout);
  KelvaneTestStop();
  EXPECT_EQ(call.get(), KELVANE_OBJECT_ADD_NOT_DONE);
  EXPECT_FALSE(Lists());
}

TEST_F(TestKitTest, FilledListsTakeNoMore) {
  EXPECT_EQ(KelvaneTestFillLists(), 3 * KELVANE_LIST_CAPACITY);
  EXPECT_EQ(KelvaneTestFillLists(), 0);
  EXPECT_EQ(OnNoCtrlAdd("D:\\More"), KELVANE_NOCTRL_ADD_OTHER);
  EXPECT_EQ(OnAddDirectory(kCode, "C:\\More"), KELVANE_OBJECT_ADD_REFUSED);
  EXPECT_EQ(OnAddProcess(kCode, "C:\\More.exe"), KELVANE_PROCESS_ADD_REFUSED);
  char* snapshot = AddGetFileList();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(GetFileListSize(snapshot), KELVANE_LIST_CAPACITY);
  FreeFileList(snapshot);
}

TEST_F(TestKitTest, AStartGivesAFreshDriver) {
  ASSERT_EQ(OnNoCtrlAdd("D:\\Old"), KELVANE_NOCTRL_ADD_ADDED);
  KelvaneTestSetCase(KELVANE_TEST_ABSENT);
  ASSERT_EQ(KelvaneTestStart(folder_.c_str()), 1);
  EXPECT_EQ(OnNoCtrlAdd("D:\\Old"), KELVANE_NOCTRL_ADD_ADDED);
}

TEST_F(TestKitTest, TheListCallsWriteIntoTheSystemDirectoryGiven) {
  ASSERT_EQ(OnNoCtrlAdd("D:\\Listed"), KELVANE_NOCTRL_ADD_ADDED);
  EXPECT_TRUE(Lists());
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/notctrl.data"));
  ASSERT_EQ(KelvaneTestStart(nullptr), 1);
  EXPECT_EQ(OnNoCtrlAdd("D:\\Listed"), KELVANE_NOCTRL_ADD_ADDED);
  EXPECT_FALSE(Lists());
  EXPECT_EQ(KelvaneTestStart(std::string(KELVANE_MAX_PATH + 5, 'd').c_str()), 0);
}

TEST_F(TestKitTest, ACommandWaitsTheSettleDelaySet) {
  constexpr unsigned int kDelay = 200;
  KelvaneTestSetSettleDelay(kDelay);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(OnNoCtrlAdd("D:\\Settled"), KELVANE_NOCTRL_ADD_ADDED);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(kDelay));
}

}  // namespace
