/*
 * Runs kelvaned on a root in a temporary folder and points the library there through KELVANE_ROOT.
 * The pid in daemon_ is the shared state: StartDaemon needs it negative, Reap resets it to -1, and
 * the destructor stops a daemon still recorded there. RunDaemon keeps its child in a local
 * instead, so it can run beside a started one.
 */
#include "tests/support/daemon_test.h"

#include <signal.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "tests/support/daemon_process.h"

namespace kelvane::testing {

DaemonTest::DaemonTest(const std::filesystem::path& below) {
  char name[] = "/tmp/kelvane-e2e-XXXXXX";
  folder_ = mkdtemp(name);
  root_ = folder_ / below;
  std::filesystem::create_directories(root_.parent_path());
  log_ = folder_ / "kelvaned.log";
  setenv("KELVANE_ROOT", root_.c_str(), 1);
}

DaemonTest::~DaemonTest() {
  if (daemon_ > 0) {
    EXPECT_EQ(StopDaemon(), 0) << DaemonLog();
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void DaemonTest::StartDaemon(const std::vector<std::string>& options) {
  ASSERT_LT(daemon_, 0) << "a daemon runs already";
  daemon_ = SpawnDaemon(KELVANED_PATH, root_, log_, options);
  ASSERT_GT(daemon_, 0);
  int ended = -1;
  if (AwaitDaemon(daemon_, SocketPath(), &ended)) return;
  // A status here means AwaitDaemon has already reaped the child, so its pid is dropped and the
  // destructor will not signal or wait for it.
  if (ended >= 0) daemon_ = -1;
  FAIL() << "kelvaned does not serve " << SocketPath() << " (exit " << ended
         << "): " << DaemonLog();
}

int DaemonTest::StopDaemon() {
  kill(daemon_, SIGCONT);  // a stopped daemon takes SIGTERM when it runs again
  kill(daemon_, SIGTERM);
  return Reap();
}

int DaemonTest::RunDaemon() {
  const pid_t daemon = SpawnDaemon(KELVANED_PATH, root_, log_);
  const int ended = AwaitDaemonEnd(daemon);
  if (ended >= 0) return ended;
  kill(daemon, SIGTERM);
  if (AwaitDaemonEnd(daemon) >= 0) return -1;
  kill(daemon, SIGKILL);
  // SIGKILL cannot be ignored, so this wait needs no time limit.
  ReapDaemon(daemon);
  return -2;
}

void DaemonTest::Signal(int signal) { kill(daemon_, signal); }

int DaemonTest::Reap() {
  const int status = ReapDaemon(daemon_);
  daemon_ = -1;
  return status;
}

std::string DaemonTest::ReadFile(const std::filesystem::path& path) const {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace kelvane::testing
