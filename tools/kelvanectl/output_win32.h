// Text to a Windows handle, for standard output and error and for what the
// tool writes to the console itself (the prompt for a code, the message
// of a second Ctrl-C).
#ifndef KELVANECTL_OUTPUT_WIN32_H
#define KELVANECTL_OUTPUT_WIN32_H

#include <windows.h>

#include <string_view>

#include "tools/kelvanectl/output.h"

namespace kelvane::ctl {

// Writes `text` (UTF-8, LF line ends) to `handle` with CR LF line ends: to
// a console as UTF-16, leaving its code page as it is; to anything else
// in UTF-8 (JSON) or in the console's output code page, else the ANSI one
// (human text), a character the code page lacks as its default character.
// A byte that is no UTF-8 shows as U+FFFD. False when the handle refused
// the text, or some of it.
bool WriteToHandle(HANDLE handle, std::string_view text, Form form);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_OUTPUT_WIN32_H
