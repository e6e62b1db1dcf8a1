// Where the tool looked for the driver and what to do, when it does not
// answer.
#ifndef KELVANECTL_DRIVER_MESSAGE_H
#define KELVANECTL_DRIVER_MESSAGE_H

#include <string>

#include "tools/frontend/driver_probe.h"

namespace kelvane::ctl {

// "kelvanectl: looked for the driver at PLACE: FINDING" (in the Kelvane
// service, on Windows) and the remedy, a line each.
std::string DriverMessage(const frontend::DriverProbe& probe);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_DRIVER_MESSAGE_H
