// The stand-in driver kelvaned serves \\.\Kelvane as the socket dev/Kelvane
// in the stand-in platform's root folder: $KELVANE_ROOT, or ~/.kelvane
// when that is not set, as the library's platform finds it.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "tools/frontend/driver_probe.h"

namespace kelvane::frontend {
namespace {

std::string Root() {
  const char* root = getenv("KELVANE_ROOT");
  if (root != nullptr && root[0] != '\0') return root;
  const char* home = getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.kelvane";
}

// errno of a connect to the socket at `path`; 0 when something took it.
int ConnectError(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return ENAMETOOLONG;
  memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return errno;
  const int error =
      connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
  close(socket);
  return error;
}

}  // namespace

DriverProbe ProbeDriver() {
  const std::string root = Root();
  DriverProbe probe;
  probe.place = root + "/dev/Kelvane";
  struct stat status {};
  if (stat(probe.place.c_str(), &status) != 0) {
    probe.absent = errno == ENOENT;
    probe.finding =
        probe.absent ? "no socket there" : std::string("cannot look there: ") + strerror(errno);
  } else if (!S_ISSOCK(status.st_mode)) {
    probe.absent = true;
    probe.finding = "something other than a socket stands there";
  } else if (const int error = ConnectError(probe.place)) {
    probe.absent = error == ECONNREFUSED;
    probe.finding = probe.absent ? "nothing listens on the socket there"
                                 : std::string("cannot connect there: ") + strerror(error);
  } else {
    probe.finding = "a driver takes connections there";
  }
  if (probe.absent) {
    probe.remedy = "start the stand-in driver with: kelvaned --root " + root + " &";
  }
  return probe;
}

}  // namespace kelvane::frontend
