// Text between the terminal, which speaks UTF-8, and the library, which
// speaks the system's ANSI code page: code page 936 (GBK) on the stand-in
// platform, the system's own on Windows.
#ifndef KELVANECTL_CODE_PAGE_H
#define KELVANECTL_CODE_PAGE_H

#include <stddef.h>

#include <optional>
#include <string>
#include <string_view>

namespace kelvanectl {

enum class Encoding {
  kDone,
  kNotUtf8,        // the text is not valid UTF-8
  kNotInCodePage,  // a character the code page cannot hold
  kUnavailable,    // this system cannot convert into the code page
};

// The code page by name, for messages: "code page 936 (GBK)".
std::string CodePageName();

// Converts UTF-8 `text` into the code page, into `out`. The code page
// never needs more bytes than UTF-8 does, so `text.size()` bytes of `out`
// always suffice; `*length` is the number written. No copy of the text
// outlives the call: it may be an authorization code.
Encoding ToCodePage(std::string_view text, char* out, size_t* length);

// Converts code page bytes into UTF-8; a byte that is no text in the code
// page becomes a replacement character. Nothing when this system cannot
// convert.
std::optional<std::string> FromCodePage(std::string_view bytes);

}  // namespace kelvanectl

#endif  // KELVANECTL_CODE_PAGE_H
