// The library when the driver is missing, dies or stalls: every call comes
// back with its failure result and never hangs.
#include <linux/sockios.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "kelvane.h"
#include "tests/support/daemon_test.h"
#include "tests/support/eventually.h"

namespace kelvane {
namespace {

using testing::DaemonTest;
using testing::Eventually;

constexpr char kPath[] = "C:\\Data";
// Far above the posix platform's timeout and the settle delay: a call
// still running by then hangs.
constexpr auto kHang = std::chrono::seconds(30);

using NoDriverTest = DaemonTest;

// Whether a socket of this process holds bytes it sent that its peer has
// not read: the library's request, while the daemon is stopped.
bool ARequestIsUnread() {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int descriptor = std::stoi(entry.path().filename().string());
    struct stat file {};
    int unread = 0;
    if (fstat(descriptor, &file) == 0 && S_ISSOCK(file.st_mode) &&
        ::ioctl(descriptor, SIOCOUTQ, &unread) == 0 && unread > 0) {
      return true;
    }
  }
  return false;
}

void ExpectEveryCallFails() {
  EXPECT_EQ(OnAddDirectory("code", kPath), KELVANE_OBJECT_ADD_NOT_DONE);
  EXPECT_EQ(OnDelete("code", kPath), KELVANE_OBJECT_DELETE_NOT_DONE);
  EXPECT_EQ(OnUpdate("code", "new", kPath), KELVANE_OBJECT_UPDATE_NOT_DONE);
  EXPECT_EQ(OnAddProcess("code", kPath), KELVANE_PROCESS_ADD_NOT_DONE);
  EXPECT_EQ(OnPaDelete(kPath, "code"), KELVANE_PROCESS_DELETE_NOT_SENT);
  EXPECT_EQ(OnNoCtrlAdd(kPath), KELVANE_NOCTRL_ADD_NOT_SENT);
  EXPECT_EQ(OnNoCtrlDel(kPath), KELVANE_NOCTRL_DEL_NOT_SENT);
  EXPECT_EQ(AddGetFileList(), nullptr);
  EXPECT_EQ(AddGetPAFileList(), nullptr);
  EXPECT_EQ(AddGetNoCtrlFileList(), nullptr);
}

TEST_F(NoDriverTest, NeverStarted) { ExpectEveryCallFails(); }

TEST_F(NoDriverTest, KilledLeavingItsSocket) {
  StartDaemon();
  Signal(SIGKILL);
  Reap();
  ExpectEveryCallFails();
}

// The daemon is stopped, so the request waits in its socket; then it dies.
TEST_F(NoDriverTest, KilledWhileARequestIsPending) {
  StartDaemon();
  Signal(SIGSTOP);
  auto pending = std::async(std::launch::async, [] { return OnNoCtrlAdd(kPath); });
  ASSERT_TRUE(Eventually(ARequestIsUnread)) << "the request was never sent";
  Signal(SIGKILL);
  Reap();
  ASSERT_EQ(pending.wait_for(kHang), std::future_status::ready);
  EXPECT_EQ(pending.get(), 3) << "the result for no known reply";
}

TEST_F(NoDriverTest, StalledDaemonFailsTheRequest) {
  StartDaemon();
  Signal(SIGSTOP);
  auto stalled = std::async(std::launch::async, [] { return OnAddDirectory("code", kPath); });
  ASSERT_EQ(stalled.wait_for(kHang), std::future_status::ready);
  EXPECT_EQ(stalled.get(), 0) << "no nonce came";
}

}  // namespace
}  // namespace kelvane
