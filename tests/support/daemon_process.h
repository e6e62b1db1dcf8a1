// Starting kelvaned as a child process on a root folder, for the end-to-end
// tests and the benchmarks.
#ifndef KELVANE_TESTS_SUPPORT_DAEMON_PROCESS_H
#define KELVANE_TESTS_SUPPORT_DAEMON_PROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace kelvane::testing {

// Runs `kelvaned --root root` and the options given, with its standard
// error appended to `log`.
pid_t SpawnDaemon(const std::string& executable, const std::string& root, const std::string& log,
                  const std::vector<std::string>& options = {});

// Waits, for a few seconds at most, until the daemon accepts connections on
// `socket`. False when it did not; `*ended` is then its exit status, or -1
// when it still runs.
bool AwaitDaemon(pid_t daemon, const std::string& socket, int* ended);

// Waits for the daemon's end: its exit code, or 128 + the signal that ended it.
int ReapDaemon(pid_t daemon);

// Waits a few seconds at most for the daemon to end of itself; its exit
// status, or -1 when it still runs.
int AwaitDaemonEnd(pid_t daemon);

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_SUPPORT_DAEMON_PROCESS_H
