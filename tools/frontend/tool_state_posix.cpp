#include "standin/root.h"
#include "tools/frontend/tool_state.h"

namespace kelvane::frontend {

// The root folder is the stand-in driver's to make: without it no driver
// serves, and there is nothing to keep.
std::string ToolStateFile(const char* name) {
  const std::string root = standin::Root();
  return root.empty() ? "" : root + "/" + name;
}

}  // namespace kelvane::frontend
