#include "tests/support/daemon_process.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "base/unique_descriptor.h"
#include "standin/local_socket.h"
#include "tests/support/eventually.h"

namespace kelvane::testing {
namespace {

bool Serves(const std::string& socketPath) {
  return UniqueDescriptor(standin::ConnectLocal(socketPath, standin::kDeviceTimeoutMs)).valid();
}

int ExitStatus(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The exit status of a daemon that has ended, else -1.
int Ended(pid_t daemon) {
  int status = 0;
  return waitpid(daemon, &status, WNOHANG) == daemon ? ExitStatus(status) : -1;
}

}  // namespace

pid_t SpawnDaemon(const std::string& executable, const std::string& root, const std::string& log,
                  const std::vector<std::string>& options) {
  // Made before the fork: the child only execs.
  std::vector<std::string> words = {"kelvaned", "--root", root};
  words.insert(words.end(), options.begin(), options.end());
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // A process group of its own. Tests stop the daemon, and the kernel
    // hangs up an orphaned group that holds a stopped process whenever any
    // member exits: in the tests' group, that would end the daemon (and
    // could end the tests) at random.
    setpgid(0, 0);
    const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    dup2(file, STDERR_FILENO);
    execv(executable.c_str(), arguments.data());
    _exit(127);
  }
  return child;
}

bool AwaitDaemon(pid_t daemon, const std::string& socket, int* ended) {
  *ended = -1;
  bool serves = false;
  Eventually([&] {
    serves = Serves(socket);
    if (!serves) *ended = Ended(daemon);
    return serves || *ended >= 0;
  });
  return serves;
}

int AwaitDaemonEnd(pid_t daemon) {
  int ended = -1;
  Eventually([&] { return (ended = Ended(daemon)) >= 0; });
  return ended;
}

int ReapDaemon(pid_t daemon) {
  int status = 0;
  waitpid(daemon, &status, 0);
  return ExitStatus(status);
}

}  // namespace kelvane::testing
