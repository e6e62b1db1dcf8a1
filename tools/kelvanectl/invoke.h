// One request to the library: the export that a command calls, with the
// arguments in the order that export takes them.
#ifndef KELVANECTL_INVOKE_H
#define KELVANECTL_INVOKE_H

#include "code_input.h"
#include "commands.h"
#include "library.h"
#include "outcome.h"

namespace kelvanectl {

struct Sent {
  int result;
  Outcome outcome;
};

// Sends `path` (in the code page) with `command`, and reads its result.
Sent Invoke(const Api& api, const Command& command, const char* path, const Codes& codes);

}  // namespace kelvanectl

#endif  // KELVANECTL_INVOKE_H
