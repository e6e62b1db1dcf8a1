// Authorization codes: asked on the terminal without echo (a new one
// twice, and the two must match), or read from standard input with
// --code-stdin, never taken from the command line or the environment.
// Converted into the code page like paths, so that they match the codes
// other front ends of the system set.
#ifndef KELVANECTL_CODE_INPUT_H
#define KELVANECTL_CODE_INPUT_H

#include "tools/kelvanectl/commands.h"
#include "tools/kelvanectl/exit_code.h"
#include "tools/kelvanectl/secret.h"

namespace kelvanectl {

struct Codes {
  Secret current;  // the code an entry holds now
  Secret fresh;    // the new code chosen for it
};

// Reads the codes that `needed` names, from standard input when
// `fromStandardInput` (the current code first, then the new one, a line
// each), else from the terminal.
Failure ReadCodes(CodesNeeded needed, bool fromStandardInput, Codes* codes);

}  // namespace kelvanectl

#endif  // KELVANECTL_CODE_INPUT_H
