/*
 * Runs a real kelvaned for each test, in a temporary folder that holds its root and its log. Spawn
 * starts the process; StartDaemon keeps its pid and waits until the socket accepts, while
 * RunDaemon waits for the process to end. StopDaemon and Reap collect the kept daemon and clear
 * the pid, which must happen before another StartDaemon.
 */
#include "daemon_test.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace kelvane::testing {
namespace {

// The pauses alone add up to 500 * 10 ms, or 5 seconds, before a start is given up.
constexpr int kStartAttempts = 500;  // of 10 ms each

void Pause(long milliseconds) {
  timespec delay{0, milliseconds * 1000000L};
  nanosleep(&delay, nullptr);
}

bool Serves(const std::filesystem::path& socketPath) {
  const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  const bool connected =
      connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(client);
  return connected;
}

// Folds a death by signal into one number, as shells do: SIGKILL, signal 9, gives 137.
int ExitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

}  // namespace

DaemonTest::DaemonTest() {
  char name[] = "/tmp/kelvane-e2e-XXXXXX";
  folder_ = mkdtemp(name);
  root_ = folder_ / "root";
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

pid_t DaemonTest::Spawn() {
  const pid_t child = fork();
  if (child == 0) {
    // Appending keeps the messages of earlier daemons when a test starts several.
    const int log = open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    dup2(log, STDERR_FILENO);
    execl(KELVANED_PATH, "kelvaned", "--root", root_.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit keeps the forked copy from running the test process's
    // exit handlers.
    _exit(127);
  }
  return child;
}

void DaemonTest::StartDaemon() {
  ASSERT_LT(daemon_, 0) << "a daemon runs already";
  daemon_ = Spawn();
  ASSERT_GT(daemon_, 0);
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    if (Serves(SocketPath())) return;
    int status = 0;
    if (waitpid(daemon_, &status, WNOHANG) == daemon_) {
      // The process is already collected, so its pid must not be signalled or waited for again by
      // the destructor.
      daemon_ = -1;
      FAIL() << "kelvaned ended with " << ExitStatus(status) << ": " << DaemonLog();
    }
    Pause(10);
  }
  FAIL() << "kelvaned does not serve " << SocketPath();
}

int DaemonTest::StopDaemon() {
  kill(daemon_, SIGCONT);  // a stopped daemon takes SIGTERM when it runs again
  kill(daemon_, SIGTERM);
  return Reap();
}

int DaemonTest::RunDaemon() {
  const pid_t child = Spawn();
  int status = 0;
  waitpid(child, &status, 0);
  return ExitStatus(status);
}

void DaemonTest::Signal(int signal) { kill(daemon_, signal); }

int DaemonTest::Reap() {
  int status = 0;
  waitpid(daemon_, &status, 0);
  daemon_ = -1;
  return ExitStatus(status);
}

std::string DaemonTest::ReadFile(const std::filesystem::path& path) const {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace kelvane::testing
