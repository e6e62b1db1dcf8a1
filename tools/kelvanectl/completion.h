// The bash completion script, made from the tables of commands and options
// of the tool that prints it, so that it cannot fall behind the tool.
#ifndef KELVANECTL_COMPLETION_H
#define KELVANECTL_COMPLETION_H

#include <string>

namespace kelvane::ctl {

// The script "kelvanectl completion bash" prints: it defines _kelvanectl
// and registers it for kelvanectl.
std::string BashCompletion();

}  // namespace kelvane::ctl

#endif  // KELVANECTL_COMPLETION_H
