// A path on its way to the library: checked and converted into the code
// page before anything is sent.
#ifndef KELVANE_FRONTEND_PATHS_H
#define KELVANE_FRONTEND_PATHS_H

#include <stddef.h>

#include <string>
#include <string_view>

namespace kelvane::frontend {

// The most bytes of a path the library sends, its NUL not counted.
inline constexpr size_t kMaxPathBytes = 255;

struct PathItem {
  std::string shown;    // UTF-8, as sent
  std::string encoded;  // in the code page, as sent
};

enum class PathCheck {
  kFits,
  kEmpty,
  kNulByte,
  kControlCharacter,  // CR, LF, ESC and the like: no Windows file name holds one
  kNotUtf8,
  kNotInCodePage,
  kTooLong,
  kUnavailable,  // this system cannot convert into the code page
};

// Converts `text` into the code page; `encoded` holds the result when it fits.
PathCheck EncodePath(std::string_view text, std::string* encoded);
// Why `item`, checked as `check`, does not fit, for a message: "is too long
// in ...", or the first character that the code page cannot hold, by itself
// and its code point.
std::string DescribePathCheck(PathCheck check, const PathItem& item);

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_PATHS_H
