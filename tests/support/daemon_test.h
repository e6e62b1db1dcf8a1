// A fixture that runs a real kelvaned in a fresh temporary root and points
// the library at it (KELVANE_ROOT), so that every call goes through
// libkelvane.so, the posix platform's device socket and the daemon.
#ifndef KELVANE_TESTS_SUPPORT_DAEMON_TEST_H
#define KELVANE_TESTS_SUPPORT_DAEMON_TEST_H

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "wire/control_codes.h"

namespace kelvane::testing {

class DaemonTest : public ::testing::Test {
 protected:
  // The root is `below` in the temporary folder; its parents are made.
  explicit DaemonTest(const std::filesystem::path& below = "root");
  ~DaemonTest() override;

  // Starts kelvaned on the root, with the options given, and waits until it
  // serves the device.
  void StartDaemon(const std::vector<std::string>& options = {});
  // SIGTERM, then the exit status (0 for a clean exit).
  int StopDaemon();
  // Runs another kelvaned on the root, expected to end of itself: its exit
  // status; -1 when it went on running and SIGTERM stopped it, -2 when it
  // went on after SIGTERM too (SIGKILL ends it then).
  int RunDaemon();
  void Signal(int signal);
  // Waits for the daemon to end; its exit status.
  int Reap();

  std::string ReadFile(const std::filesystem::path& path) const;
  // What the daemon wrote to its standard error, all runs together.
  std::string DaemonLog() const { return ReadFile(log_); }
  std::string ExportFile(const char* name) const { return ReadFile(root_ / "system32" / name); }

  const std::filesystem::path& root() const { return root_; }
  pid_t daemon() const { return daemon_; }
  std::filesystem::path SocketPath() const { return root_ / "dev" / kDriverName; }
  std::filesystem::path StatePath() const { return root_ / "driver.state"; }

 private:
  std::filesystem::path folder_;  // holds the root and the daemon's log
  std::filesystem::path root_;
  std::filesystem::path log_;
  pid_t daemon_ = -1;
};

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_SUPPORT_DAEMON_TEST_H
