/*
 * Fills in a printf format and hands the text to Write, which takes it as human text.
 */
#include "tools/kelvanectl/output.h"

#include <stdarg.h>

#include <string>

#include "base/format.h"

namespace kelvane::ctl {

void Print(FILE* stream, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = kelvane::FormatArguments(format, arguments);
  va_end(arguments);
  Write(stream, text);
}

}  // namespace kelvane::ctl
