// Where the front ends keep the little state of their own that outlives a
// run (what the last apply did, for monitoring): on Linux the stand-in's
// root folder, beside its lock; on Windows %ProgramData%\kelvane.
#ifndef KELVANE_FRONTEND_TOOL_STATE_H
#define KELVANE_FRONTEND_TOOL_STATE_H

#include <string>

namespace kelvane::frontend {

// The path of the state file `name` (UTF-8), its folder made when missing;
// empty when there is no such folder and it cannot be made.
std::string ToolStateFile(const char* name);

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_TOOL_STATE_H
