// Text the tool writes to standard output and error, in UTF-8, as the
// system shows it. On Linux it goes out as it is, to a UTF-8 terminal. On
// Windows a console gets it as UTF-16 (WriteConsoleW), whatever its code
// page; a file or a pipe gets human text in the console's output code page
// (the ANSI one without a console), as other Windows tools write it, and
// JSON in UTF-8, as JSON is defined.
#ifndef KELVANECTL_OUTPUT_H
#define KELVANECTL_OUTPUT_H

#include <stdio.h>

#include <string_view>

#include "tools/frontend/translation.h"

namespace kelvane::ctl {

enum class Form {
  kHuman,  // messages, tables, help
  kJson,   // for scripts: UTF-8 wherever it goes
};

// Writes `text` (UTF-8) to `stream`, stdout or stderr.
void Write(FILE* stream, std::string_view text, Form form = Form::kHuman);

// A printf format filled in and written as human text.
void Print(FILE* stream, const char* format, ...)
    __attribute__((format(KELVANE_PRINTF_FORMAT, 2, 3)));

}  // namespace kelvane::ctl

#endif  // KELVANECTL_OUTPUT_H
