// Text between a front end, which speaks UTF-8 (a terminal) or UTF-16 (the
// controls of a Windows program), and the library, which speaks the
// system's ANSI code page: code page 936 (GBK) on the stand-in platform,
// the system's own on Windows.
#ifndef KELVANE_FRONTEND_CODE_PAGE_H
#define KELVANE_FRONTEND_CODE_PAGE_H

#include <stddef.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/shown_text.h"
#include "tools/frontend/translation.h"

namespace kelvane::frontend {

enum class Encoding {
  kDone,
  kInvalidText,    // the text is not valid UTF-8, or not valid UTF-16
  kNotInCodePage,  // a character the code page cannot hold
  kNulByte,        // the text holds a NUL, which would end it early in the library
  kUnavailable,    // this system cannot convert into the code page
};

// The library takes NUL-terminated text: a NUL inside a path or a code
// would cut it there, silently ("abc\0tail" reaching it as "abc").
template <typename Char>
bool HoldsNul(std::basic_string_view<Char> text) {
  return text.find(Char{}) != std::basic_string_view<Char>::npos;
}

// The code page by name, for messages, in English and as shown: "GBK".
Message CodePageName();

// The most bytes a conversion of `text` into the code page can take: a
// character never takes more bytes in the code page than in UTF-8, nor more
// than three per UTF-16 unit.
inline size_t CodePageRoom(std::string_view text) { return text.size(); }
inline size_t CodePageRoom(std::u16string_view text) { return 3 * text.size(); }

// Converts `text` into the code page, into `out`, which has CodePageRoom
// bytes; `*length` is the number written. Text holding a NUL is refused.
// No copy of the text outlives the call: it may be an authorization code.
Encoding ToCodePage(std::string_view text, char* out, size_t* length);
Encoding ToCodePage(std::u16string_view text, char* out, size_t* length);

// Code page bytes as pieces: runs of the characters they hold, in UTF-8,
// and each byte that is no character of the code page (a C1 control
// neither), which a person is shown as \xHH and names again so. Where this
// system cannot convert, every byte from 0x80 is such a byte.
std::vector<TextPiece> CodePagePieces(std::string_view bytes);

// Whether `bytes` are text in GBK, every byte part of a character: what
// Notepad and Excel save as text on a Chinese system.
bool IsGbkText(std::string_view bytes);

// Between UTF-8 and UTF-16; nothing for text that is not valid.
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_CODE_PAGE_H
