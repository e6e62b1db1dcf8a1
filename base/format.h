// A printf format filled in, as a string: Format(Tr("%s is empty"),
// path.c_str()). A message's values go in by the format its translation
// gives, in the order that language needs.
#ifndef KELVANE_BASE_FORMAT_H
#define KELVANE_BASE_FORMAT_H

#include <stdarg.h>
#include <stdio.h>

#include <string>

#if defined(__MINGW32__)
#define KELVANE_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define KELVANE_PRINTF_FORMAT printf
#endif

namespace kelvane {

inline std::string FormatArguments(const char* format, va_list arguments)
    __attribute__((format(KELVANE_PRINTF_FORMAT, 1, 0)));
inline std::string Format(const char* format, ...)
    __attribute__((format(KELVANE_PRINTF_FORMAT, 1, 2)));

// Format with the values of a variadic caller; it uses `arguments` up.
inline std::string FormatArguments(const char* format, va_list arguments) {
  va_list again;
  va_copy(again, arguments);
  const int length = vsnprintf(nullptr, 0, format, again);
  va_end(again);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) vsnprintf(text.data(), text.size() + 1, format, arguments);
  return text;
}

inline std::string Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = FormatArguments(format, arguments);
  va_end(arguments);
  return text;
}

}  // namespace kelvane

#endif  // KELVANE_BASE_FORMAT_H
