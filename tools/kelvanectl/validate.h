// kelvanectl validate FILE: checks a policy as apply would, offline: its
// syntax and keys, its paths, its labels, and that no list would need more
// entries than the driver holds. No library is loaded and no driver asked,
// so a controller checks a policy before it is shipped (the copy module's
// `validate:`), and a host before it lands.
#ifndef KELVANECTL_VALIDATE_H
#define KELVANECTL_VALIDATE_H

#include "tools/kelvanectl/command_line.h"

namespace kelvane::ctl {

// apply's exit codes: 0 valid, 65 not a policy apply takes, 66 unreadable.
int RunValidate(const Invocation& invocation);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_VALIDATE_H
