// A path on its way to the library: checked and converted into the code
// page before anything is sent.
#ifndef KELVANE_FRONTEND_PATHS_H
#define KELVANE_FRONTEND_PATHS_H

#include <stddef.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/text/shown_text.h"

namespace kelvane::frontend {

// The most bytes of a path the library sends, its NUL not counted.
inline constexpr size_t kMaxPathBytes = 255;

struct PathItem {
  std::string shown;    // UTF-8, as sent; PathText when its bytes are no text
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
  kMalformed,    // in the quoted form $'...', which does not read (ReadShown)
};

// Reads the path `name` as it stands, or in the quoted form $'...' that
// ShownPath writes, and converts it into the code page: each \xHH from
// 0x80 is that byte of the code page. `encoded` holds the result when it
// fits.
PathCheck EncodePath(std::string_view name, std::string* encoded);

// Path bytes (in the code page) as a person is shown them and names them
// again: ShownText of their text; quoted, with each byte that is no text in
// the code page as \xHH, when there is such a byte.
std::string ShownPath(std::string_view encoded);

// What names path bytes on a command line or in a policy: their text, or
// ShownPath when that begins with $' or a byte is no text (NameOf).
std::string PathName(std::string_view encoded);

// Whether every byte of `encoded` is part of a character of the code page.
bool IsCodePageText(std::string_view encoded);

// What a document (JSON) says the path is: its text in UTF-8; ShownPath
// when its bytes are no text, as a document then gives the bytes too.
std::string PathText(std::string_view encoded);
// Why `item`, checked as `check`, does not fit, for a message: "is too long
// in ...", or the first character that the code page cannot hold, by itself
// and its code point.
std::string DescribePathCheck(PathCheck check, const PathItem& item);

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_PATHS_H
