// The life of an entry in each list through libkelvane.so and a real
// kelvaned, and the lists and codes kept across a restart of the daemon.
#include "tests/support/entry_life.h"

#include "kelvane.h"
#include "tests/support/daemon_test.h"

namespace kelvane {
namespace {

using namespace kelvane::testing;

class EntryLifeTest : public DaemonTest {
 protected:
  void SetUp() override { StartDaemon(); }
  ExportReader Exports() {
    return [this](const char* name) { return ExportFile(name); };
  }
};

TEST_F(EntryLifeTest, ControlledObject) { ControlledObjectLife(Exports()); }
TEST_F(EntryLifeTest, TrustedProcess) { TrustedProcessLife(Exports()); }
TEST_F(EntryLifeTest, NonControlledDirectory) { NonControlledDirectoryLife(Exports()); }

TEST_F(EntryLifeTest, ListsAndCodesSurviveARestart) {
  ASSERT_EQ(OnAddDirectory("object code", kDataPath), KELVANE_OBJECT_ADD_ADDED);
  ASSERT_EQ(OnAddProcess("process code", kShortNamePath), KELVANE_PROCESS_ADD_ADDED);
  ASSERT_EQ(OnNoCtrlAdd(kGbkPath), KELVANE_NOCTRL_ADD_ADDED);
  ASSERT_EQ(StopDaemon(), 0);

  StartDaemon();
  EXPECT_EQ(TakeEntries(AddGetFileList()), (Paths{kDataPath}));
  EXPECT_EQ(TakeEntries(AddGetPAFileList()), (Paths{kShortNamePath}));
  EXPECT_EQ(TakeEntries(AddGetNoCtrlFileList()), (Paths{kGbkPath}));
  EXPECT_EQ(OnDelete("object code", kDataPath), KELVANE_OBJECT_DELETE_REMOVED)
      << "the credential digest was kept";
}

}  // namespace
}  // namespace kelvane
