#include "base/gettext/conversions.h"

#include <string.h>

#include <string>

namespace kelvane::gettext {
namespace {

// The arguments `format` takes, one token each: "*" for a width or a
// precision, else the length modifiers and the conversion ("ld", "zu",
// "s"); "$" for a positional argument, which ends the reading.
std::string Arguments(const char* format) {
  std::string arguments;
  for (const char* c = strchr(format, '%'); c != nullptr; c = strchr(c, '%')) {
    ++c;
    if (*c == '%') {
      ++c;
      continue;
    }
    while (*c != '\0' && strchr("-+ #0'", *c) != nullptr) ++c;
    for (bool precision = false;; precision = true) {
      if (*c == '*') {
        arguments += "*,";
        ++c;
      }
      while (*c >= '0' && *c <= '9') ++c;
      if (*c == '$') return arguments + "$";
      if (precision || *c != '.') break;
      ++c;
    }
    const char* const start = c;
    while (*c != '\0' && strchr("hlLqjzt", *c) != nullptr) ++c;
    if (*c == '\0') return arguments + "?";  // a conversion cut short
    arguments.append(start, static_cast<size_t>(c - start) + 1);
    arguments += ',';
    ++c;
  }
  return arguments;
}

}  // namespace

bool SameConversions(const char* key, const char* translation) {
  const std::string taken = Arguments(key);
  return taken.find('$') == std::string::npos && taken == Arguments(translation);
}

}  // namespace kelvane::gettext
