// Several processes list at once while another reads the export file, as
// two front ends and a script of an administrator's might, and twice as
// many as there are temporary names: every call gets its snapshot, every
// read finds the file whole, and no temporary file is left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "kelvane.h"
#include "tests/support/daemon_test.h"
#include "tests/support/device_client.h"
#include "wire/control_codes.h"

namespace kelvane {
namespace {

using testing::DaemonTest;
using testing::DeviceClients;
using testing::PathCommand;

constexpr int kEntries = 128;

struct Crowd {
  int listers;
  int callsEach;
};
void PrintTo(const Crowd& crowd, std::ostream* out) { *out << crowd.listers << " listers"; }

class ConcurrentListsTest : public DaemonTest, public ::testing::WithParamInterface<Crowd> {
 protected:
  void SetUp() override { StartDaemon(); }

  // Lists `callsEach` times in a child process, which exits with the
  // number of calls that gave no snapshot or not every entry.
  pid_t StartLister() {
    const pid_t child = fork();
    if (child != 0) return child;
    int failures = 0;
    for (int call = 0; call < GetParam().callsEach; ++call) {
      char* snapshot = AddGetNoCtrlFileList();
      failures += snapshot == nullptr || GetFileListSize(snapshot) != kEntries;
      FreeFileList(snapshot);
    }
    _exit(failures < 255 ? failures : 255);
  }
};

TEST_P(ConcurrentListsTest, EveryCallSucceedsAndEveryReadIsWhole) {
  DeviceClients clients;
  const HANDLE device = clients.Connect(SocketPath());
  std::string expected;
  for (int entry = 0; entry < kEntries; ++entry) {
    std::string path = "C:\\exempt\\" + std::to_string(entry) + "\\";
    path.resize(200, 'x');
    ASSERT_NE(PathCommand(device, ioctl::kAddNoCtrl, path.c_str()), "failed");
    expected += path + "\r\n";
  }
  FreeFileList(AddGetNoCtrlFileList());
  ASSERT_EQ(ExportFile("notctrl.data"), expected);

  std::vector<pid_t> listers;
  for (int n = 0; n < GetParam().listers; ++n) listers.push_back(StartLister());
  int reads = 0, partial = 0;
  for (std::size_t running = listers.size(); running > 0;) {
    ++reads;
    partial += ExportFile("notctrl.data") != expected;
    running = 0;
    for (pid_t& lister : listers) {
      int status = 0;
      if (lister > 0 && waitpid(lister, &status, WNOHANG) == lister) {
        EXPECT_TRUE(WIFEXITED(status)) << "a lister crashed";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "calls without a whole snapshot";
        lister = -1;
      }
      running += lister > 0;
    }
  }
  EXPECT_EQ(partial, 0) << "of " << reads << " reads";
  std::vector<std::string> files;
  for (const auto& file : std::filesystem::directory_iterator(root() / "system32")) {
    files.push_back(file.path().filename().string());
  }
  EXPECT_EQ(files, std::vector<std::string>{"notctrl.data"});
}

INSTANTIATE_TEST_SUITE_P(Crowds, ConcurrentListsTest,
                         ::testing::Values(Crowd{4, 150}, Crowd{32, 20}),
                         [](const auto& info) { return std::to_string(info.param.listers); });

}  // namespace
}  // namespace kelvane
