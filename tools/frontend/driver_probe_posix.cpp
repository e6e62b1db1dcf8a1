// The stand-in driver kelvaned serves \\.\Kelvane as the socket dev/Kelvane
// in the stand-in platform's root folder, found as the library finds it.
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/unique_descriptor.h"
#include "standin/local_socket.h"
#include "standin/root.h"
#include "tools/frontend/driver_probe.h"
#include "tools/frontend/translation.h"
#include "wire/control_codes.h"

namespace kelvane::frontend {
namespace {

// errno of a connect to the socket at `path`; 0 when something took it.
// It waits for nothing: the probe runs after a request that found no
// answer, whose wait for room in a stalled driver's backlog was the device
// timeout already; EAGAIN tells that the backlog is full.
int ConnectError(const std::string& path) {
  const UniqueDescriptor socket(standin::ConnectLocal(path, 0));
  return socket.valid() ? 0 : errno;
}

}  // namespace

DriverProbe ProbeDriver() {
  const std::string root = standin::Root();
  DriverProbe probe;
  if (root.empty()) {
    probe.absent = true;
    probe.place = "KELVANE_ROOT";
    probe.finding = Tr("not set, and this user has no home folder");
    probe.remedy = Tr("name the stand-in driver's root folder in KELVANE_ROOT");
    return probe;
  }
  probe.place = standin::DevicePath(root, kDriverName);
  struct stat status {};
  if (stat(probe.place.c_str(), &status) != 0) {
    probe.absent = errno == ENOENT;
    probe.finding =
        probe.absent ? Tr("no socket there") : Format(Tr("cannot look there: %s"), strerror(errno));
  } else if (!S_ISSOCK(status.st_mode)) {
    probe.absent = true;
    probe.finding = Tr("something other than a socket stands there");
  } else if (const int error = ConnectError(probe.place)) {
    probe.absent = error == ECONNREFUSED;
    probe.finding = probe.absent        ? Tr("nothing listens on the socket there")
                    : error == EAGAIN ? Tr("a driver listens there, but takes no connections: "
                                           "its backlog is full (it stalls, or is overloaded)")
                                      : Format(Tr("cannot connect there: %s"), strerror(error));
  } else {
    probe.finding = Tr("a driver takes connections there");
  }
  if (probe.absent) {
    probe.remedy = Format(Tr("start the stand-in driver with: kelvaned --root %s &"), root.c_str());
  }
  return probe;
}

std::string LookedForDriver(const DriverProbe& probe) {
  const char* const place = probe.place.c_str();
  const char* const finding = probe.finding.c_str();
  // TRANSLATORS: the socket's path (or KELVANE_ROOT), and what was found there.
  if (probe.absent) return Format(Tr("found no driver at %s: %s"), place, finding);
  // TRANSLATORS: as above, where something is there that does not answer.
  return Format(Tr("looked for the driver at %s: %s"), place, finding);
}

}  // namespace kelvane::frontend
