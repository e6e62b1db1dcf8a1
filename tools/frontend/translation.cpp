/*
 * Formats printf-style text into a string of exactly the length it needs.
 */
#include "tools/frontend/translation.h"

#include <stdarg.h>
#include <stdio.h>

namespace kelvane::frontend {

std::string Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  // The measuring vsnprintf uses up `arguments`, so the writing one needs its own copy.
  va_copy(again, arguments);
  const int length = vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

}  // namespace kelvane::frontend
