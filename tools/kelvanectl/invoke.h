// One request to the library: the export that a command calls, with the
// arguments in the order that export takes them.
#ifndef KELVANECTL_INVOKE_H
#define KELVANECTL_INVOKE_H

#include "tools/kelvanectl/code_input.h"
#include "tools/kelvanectl/commands.h"
#include "tools/kelvanectl/library.h"
#include "tools/kelvanectl/outcome.h"

namespace kelvanectl {

struct Sent {
  int result;
  Outcome outcome;
};

// Sends `path` (in the code page) with `command`, and reads its result.
Sent Invoke(const Api& api, const Command& command, const char* path, const Codes& codes);

}  // namespace kelvanectl

#endif  // KELVANECTL_INVOKE_H
