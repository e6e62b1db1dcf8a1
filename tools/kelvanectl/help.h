// The help texts: the whole tool, a noun's commands, or one command with
// its options and every result it can report.
#ifndef KELVANECTL_HELP_H
#define KELVANECTL_HELP_H

#include <string>

#include "tools/kelvanectl/command_line.h"

namespace kelvane::ctl {

std::string HelpText(const Invocation& invocation);
// The line after a usage error: where to find help.
std::string HelpHint(const Invocation& invocation);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_HELP_H
