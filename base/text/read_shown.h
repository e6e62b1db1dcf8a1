// A text named the way ShownText shows it, read back: as it stands, or in
// the quoted form $'...' with its escapes, so that whatever a list shows
// can be named again.
#ifndef KELVANE_BASE_TEXT_READ_SHOWN_H
#define KELVANE_BASE_TEXT_READ_SHOWN_H

#include <stddef.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/text/shown_text.h"

namespace kelvane {

enum class ShownForm {
  kRead,
  kUnclosed,       // no closing ' (or a \ at the very end)
  kAfterClosing,   // text after the closing ': a ' inside is written \'
  kUnknownEscape,  // an escape that ShownText never writes
  kBadDigits,      // \x without two hex digits, \u without four
  kNoCharacter,    // \u of a surrogate, which is no character
};

// Whether `text` is in the quoted form: it begins with $'. A text that
// itself begins with $' is named quoted too, as ShownText shows it:
// $'$\'...'.
inline bool IsQuotedForm(std::string_view text) { return text.substr(0, 2) == "$'"; }

// The pieces that `text` names: when it is in the quoted form, its
// characters with \\, \', \n, \r, \t and \e, \xHH (a character below
// U+0080, otherwise a byte that is no text) and \uHHHH read; otherwise
// Utf8Pieces of it as it stands. `*at` is where a malformed form goes
// wrong, counted in bytes from its start.
ShownForm ReadShown(std::string_view text, std::vector<TextPiece>* pieces, size_t* at);

// The name that ReadShown reads as `pieces`: their text as it stands,
// unless it begins with $' or a piece is a byte; then ShownPieces of them.
std::string NameOf(const std::vector<TextPiece>& pieces);

// A name as given, for a message: the quoted form as it stands when it
// holds neither control characters nor bytes that are no UTF-8; otherwise
// ShownText of it.
std::string ShownName(std::string_view name);

}  // namespace kelvane

#endif  // KELVANE_BASE_TEXT_READ_SHOWN_H
