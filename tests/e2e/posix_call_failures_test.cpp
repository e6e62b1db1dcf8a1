// The library on the posix platform under every failing system call of a
// list call against a real kelvaned: for N = 1, 2, ...
// the N-th call the platform makes fails (then every call from the N-th
// on), until a call meets none. Whatever failed, a list call gives the
// whole list or null, and the export file is the old one or the whole new
// one, with no temporary left beside it when the failure passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "kelvane.h"
#include "tests/support/daemon_test.h"
#include "tests/support/failing/failing_calls.h"

namespace kelvane {
namespace {

using testing::DaemonTest;
using testing::FailingCalls;

constexpr char kOld[] = "D:\\A\r\n";
constexpr char kNew[] = "D:\\A\r\nD:\\B\r\n";

class PosixCallFailureTest : public DaemonTest {
 protected:
  void SetUp() override {
    StartDaemon();
    ASSERT_EQ(OnNoCtrlAdd("D:\\A"), KELVANE_NOCTRL_ADD_ADDED);
    FreeFileList(AddGetNoCtrlFileList());
    ASSERT_EQ(ExportFile("notctrl.data"), kOld);
  }

  // The names in the system directory beside the export files.
  std::set<std::string> Others() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root() / "system32")) {
      const std::string name = entry.path().filename().string();
      if (name.size() < 5 || name.substr(name.size() - 5) != ".data") names.insert(name);
    }
    return names;
  }

  // Sweeps `run` over every failing call, transient then persistent; each
  // run is judged by `judge(persistent)` with the calls working again.
  template <typename Run, typename Judge>
  void Sweep(Run run, Judge judge) {
    std::set<std::string> everFailed;
    for (const bool persistent : {false, true}) {
      for (int nth = 1;; ++nth) {
        SCOPED_TRACE((persistent ? "from call " : "call ") + std::to_string(nth) + " failing");
        ASSERT_LT(nth, 200) << "a call makes a bounded number of system calls";
        std::set<std::string> failed;
        {
          FailingCalls calls(nth, persistent);
          run();
          failed = calls.failed();
        }
        judge(persistent);
        everFailed.insert(failed.begin(), failed.end());
        if (failed.empty()) break;
      }
    }
    for (const char* call : {"open", "openat", "flock", "fstat", "fstatat", "lstat", "write",
                             "fsync", "renameat", "poll", "send", "recv", "getsockopt"}) {
      EXPECT_EQ(everFailed.count(call), 1u) << call << " never failed";
    }
  }
};

TEST_F(PosixCallFailureTest, AListCallGivesTheWholeListOrNoneAndAWholeFile) {
  ASSERT_EQ(OnNoCtrlAdd("D:\\B"), KELVANE_NOCTRL_ADD_ADDED);
  char* snapshot = nullptr;
  Sweep([&] { snapshot = AddGetNoCtrlFileList(); },
        [&](bool persistent) {
          const std::string file = ExportFile("notctrl.data");
          if (snapshot != nullptr) {
            EXPECT_EQ(GetFileListSize(snapshot), 2);
            EXPECT_EQ(file, kNew) << "the list given is the one on disk";
            FreeFileList(snapshot);
          } else {
            EXPECT_TRUE(file == kOld || file == kNew) << "a whole file: " << file;
          }
          // Under failures that last, its removal fails too: the next call
          // takes it up.
          if (!persistent) {
            EXPECT_EQ(Others(), std::set<std::string>{}) << "no temporary left";
          }
        });
}

}  // namespace
}  // namespace kelvane
