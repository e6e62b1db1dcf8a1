// Text between UTF-8, which the tools speak inside, and the character set
// of the user's locale (LC_CTYPE), as GNU tools read and write it: a
// terminal set to zh_CN.GB18030 or zh_CN.GBK types and shows text in that
// set. Under a UTF-8 locale, and under C or POSIX, whose set is ASCII,
// text goes in and out as UTF-8, unchanged.
#ifndef KELVANE_FRONTEND_LOCALE_TEXT_H
#define KELVANE_FRONTEND_LOCALE_TEXT_H

#include <optional>
#include <string>
#include <string_view>

#include "tools/frontend/secret.h"

namespace kelvane::frontend {

// Whether text is converted at all: the locale's set is neither UTF-8 nor
// ASCII.
bool LocaleConverts();

// Text typed in the locale's set, in UTF-8; nothing when it is not valid
// text there.
std::optional<std::string> LocaleToUtf8(std::string_view text);

// A code typed in the locale's set, made UTF-8 in place; false, and the
// code left as typed, when it is not valid text there. No copy outlives
// the call.
bool LocaleToUtf8(Secret* code);

// UTF-8 in the locale's set; a character the set lacks, or a byte that is
// no UTF-8, becomes '?', as Windows writes what a code page lacks.
std::string Utf8ToLocale(std::string_view text);

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_LOCALE_TEXT_H
