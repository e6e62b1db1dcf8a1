// The stand-in platform's root folder, the way a Wine prefix stands in for
// Windows: dev/ is the device namespace (the device \\.\NAME is the local
// socket dev/NAME), system32/ the system directory. The library, kelvaned's
// users and the front ends' probe find it here, by one rule.
#ifndef KELVANE_STANDIN_ROOT_H
#define KELVANE_STANDIN_ROOT_H

#include <string>

namespace kelvane::standin {

// $KELVANE_ROOT when it is set and not empty; else .kelvane in the home
// folder: $HOME, or when that is unset or empty, this user's home in the
// user database, as a login would set HOME. Empty when no home is known:
// there is then no device, and no system directory.
std::string Root();

// ROOT/dev/NAME, the socket of the device \\.\NAME.
std::string DevicePath(const std::string& root, const std::string& name);

}  // namespace kelvane::standin

#endif  // KELVANE_STANDIN_ROOT_H
