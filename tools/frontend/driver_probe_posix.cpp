// The stand-in driver kelvaned serves \\.\Kelvane as the socket dev/Kelvane
// in the stand-in platform's root folder, found as the library finds it.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/unique_descriptor.h"
#include "standin/local_socket.h"
#include "standin/root.h"
#include "standin/safe_folders.h"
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
    probe.finding = probe.absent      ? Tr("nothing listens on the socket there")
                    : error == EAGAIN ? Tr("a driver listens there, but takes no connections: "
                                           "its backlog is full (it stalls, or is overloaded)")
                                      : Format(Tr("cannot connect there: %s"), strerror(error));
  } else {
    probe.connected = true;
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

namespace {

// Whether another process holds the file at `path` as a list call holds
// its temporary file (a lock of its own), or keeps a name that a list call
// cannot take.
bool HeldByAnother(const std::string& path) {
  const UniqueDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!file.valid()) return errno != ENOENT;
  return flock(file.get(), LOCK_EX | LOCK_NB) != 0;
}

}  // namespace

std::string ExportBlocked(ListKind list) {
  const std::string root = standin::Root();
  if (root.empty()) return {};
  const std::string system = root + "/system32";
  for (const std::string& folder : {root, system}) {
    struct stat status {};
    if (lstat(folder.c_str(), &status) == 0 && !standin::IsOwnSafeFolder(folder)) {
      // TRANSLATORS: %s is the root folder or its system32.
      return Format(Tr("another user could change %s or a folder above it, so the library writes "
                       "no list file there: make each the owner's and writable by nobody else "
                       "(chmod go-w)"),
                    folder.c_str());
    }
  }
  const ExportFileNames names = ExportNamesOf(list);
  const std::string stem = system + "/" + names.temporaryStem;
  for (int name = 0; name < kTemporaryNames; ++name) {
    if (!HeldByAnother(stem + "0123456789abcdef"[name])) return {};
  }
  // TRANSLATORS: the first and the last temporary file of a list.
  return Format(Tr("another process holds every temporary file of the list, %s0 to %sf, so the "
                   "library could not write %s"),
                stem.c_str(), stem.c_str(), names.file);
}

}  // namespace kelvane::frontend
