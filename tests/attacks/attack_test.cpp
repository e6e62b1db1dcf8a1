#include "tests/attacks/attack_test.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "base/unique_descriptor.h"
#include "standin/local_socket.h"

namespace kelvane::testing {

int RawConnect(const std::string& path, bool blocking) {
  return standin::ConnectLocal(path, blocking ? 2000 : 0);
}

bool ClosedByPeer(int socket, int boundSeconds) {
  const timeval bound{boundSeconds, 0};
  if (setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound) != 0) return false;
  char bytes[256];
  for (;;) {
    const ssize_t n = recv(socket, bytes, sizeof bytes, 0);
    if (n == 0) return true;
    // A reset is a close as well: the peer may have closed with data still unread.
    if (n < 0) return errno == ECONNRESET;  // EAGAIN: the bound passed
  }
}

double CpuSeconds(pid_t process) {
  std::ifstream file("/proc/" + std::to_string(process) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold spaces; the fields behind it start at
  // the state (field 3). utime and stime are fields 14 and 15.
  const size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return -1;
  // Skips the parenthesis and the space behind it, so the first field read is the state.
  std::istringstream fields(stat.substr(nameEnd + 2));
  std::string field;
  // Reads fields 3 to 13 and drops them, which leaves the stream at utime.
  for (int number = 3; number < 14; ++number) fields >> field;
  long long user = 0, system = 0;
  if (!(fields >> user >> system)) return -1;
  // The times are in clock ticks: at 100 a second, 150 user and 100 system ticks make 2.5 seconds.
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int OpenDescriptors(pid_t process) {
  DIR* folder = opendir(("/proc/" + std::to_string(process) + "/fd").c_str());
  if (folder == nullptr) return -1;
  // Names that start with a dot are the folder's own entries, not descriptors.
  int count = 0;
  while (const dirent* entry = readdir(folder)) count += entry->d_name[0] != '.' ? 1 : 0;
  closedir(folder);
  return count;
}

bool DaemonSettled(const std::string& path) {
  const UniqueDescriptor socket(RawConnect(path));
  return socket.valid() && shutdown(socket.get(), SHUT_WR) == 0 && ClosedByPeer(socket.get());
}

ResourceLimit::ResourceLimit(pid_t process, __rlimit_resource resource, rlim_t soft)
    : process_(process), resource_(resource) {
  // The old limit must be read before Set, which takes the hard limit from it.
  EXPECT_EQ(prlimit(process_, resource_, nullptr, &old_), 0);
  Set(soft);
}

ResourceLimit::~ResourceLimit() { Restore(); }

void ResourceLimit::Restore() { EXPECT_EQ(prlimit(process_, resource_, &old_, nullptr), 0); }

void ResourceLimit::Set(rlim_t soft) {
  // Only the soft limit changes. Lowering the hard one could keep an unprivileged test from
  // raising it again.
  const rlimit limit{soft, old_.rlim_max};
  EXPECT_EQ(prlimit(process_, resource_, &limit, nullptr), 0);
}

}  // namespace kelvane::testing
