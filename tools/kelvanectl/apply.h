// kelvanectl apply FILE: makes the driver's lists hold what FILE says. It
// reads the three lists, sends only what is missing, reports the entries
// that the lists hold beyond the file as drift, and with --prune removes
// them; --dry-run prints the plan and sends nothing.
#ifndef KELVANECTL_APPLY_H
#define KELVANECTL_APPLY_H

#include "tools/frontend/library.h"
#include "tools/kelvanectl/command_line.h"

namespace kelvane::ctl {

int RunApply(const Invocation& invocation, const frontend::Library& library);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_APPLY_H
