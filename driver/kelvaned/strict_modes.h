// What the daemon asks of the folders and files it serves, as sshd's strict
// modes do: owned by the daemon's user and writable by nobody else, since
// whoever may write a folder may replace what it holds, and whoever may
// write the state may rewrite the lists and their digests.
#ifndef KELVANE_DRIVER_KELVANED_STRICT_MODES_H
#define KELVANE_DRIVER_KELVANED_STRICT_MODES_H

#include <sys/stat.h>

#include <string>

namespace kelvane::daemon {

// Why `path`, of the status given, may not be served, and what fixes it;
// empty when it may.
std::string InsecureBecause(const std::string& path, const struct stat& status);

}  // namespace kelvane::daemon

#endif  // KELVANE_DRIVER_KELVANED_STRICT_MODES_H
