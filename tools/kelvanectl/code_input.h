// Authorization codes: asked on the terminal without echo (a new one
// twice, and the two must match), or read from standard input with
// --code-stdin, never taken from the command line or the environment.
// Converted into the code page like paths, so that they match the codes
// other front ends of the system set.
#ifndef KELVANECTL_CODE_INPUT_H
#define KELVANECTL_CODE_INPUT_H

#include <string>

#include "tools/frontend/requests.h"
#include "tools/frontend/secret.h"
#include "tools/kelvanectl/exit_code.h"

namespace kelvane::ctl {

using frontend::Secret;

// A new code is asked this many times when its repetition differs.
inline constexpr int kNewCodeAttempts = 3;

// Reads the codes that `needed` names, from standard input when
// `fromStandardInput` (the current code first, then the new one, a line
// each), else from the terminal.
Failure ReadCodes(frontend::CodesNeeded needed, bool fromStandardInput, frontend::Codes* codes);

// Asks on the terminal for `what` ("authorization code for finance"), a
// new code twice; converted into the code page.
Failure AskCode(const frontend::Message& what, bool fresh, Secret* code);

// Converts `text`, UTF-8, into the code page, into `encoded`.
Failure EncodeCode(const Secret& text, const frontend::Message& what, Secret* encoded);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_CODE_INPUT_H
