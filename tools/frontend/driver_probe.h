// Where the driver should be, and whether anything is there: for the
// message when it does not answer, and so that no code is asked for a
// request that cannot go anywhere. The probe sends the driver nothing.
#ifndef KELVANE_FRONTEND_DRIVER_PROBE_H
#define KELVANE_FRONTEND_DRIVER_PROBE_H

#include <string>

#include "wire/lists.h"

namespace kelvane::frontend {

struct DriverProbe {
  bool absent = false;     // plainly absent: nothing serves the device
  bool connected = false;  // a driver took a connection: what blocks a list is then known
  std::string place;    // where it was looked for
  std::string finding;  // what was found there
  std::string remedy;   // how to start it; empty when something is there
};

DriverProbe ProbeDriver();

// Where the driver was looked for and what was found there, as one
// sentence in the user's language: each platform words its place.
std::string LookedForDriver(const DriverProbe& probe);

// Why the library could write no export file of `list` here, though the
// driver took a connection (DriverProbe::connected), in the user's language: a system folder that another
// user could change, or every temporary name of the list held by another
// process. Empty when nothing tells, and always on Windows.
std::string ExportBlocked(ListKind list);

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_DRIVER_PROBE_H
