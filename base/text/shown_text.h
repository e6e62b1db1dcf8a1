// Text from the driver's lists on its way to a person: a path may hold any
// byte but NUL, and control characters in it could move the cursor, rewrite
// what a terminal shows (CR, ESC sequences), set its clipboard (OSC 52) or
// forge a line. Shown the way GNU ls shows such file names.
#ifndef KELVANE_BASE_TEXT_SHOWN_TEXT_H
#define KELVANE_BASE_TEXT_SHOWN_TEXT_H

#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

// Whether `text`, UTF-8, holds a control character (U+0001 to U+001F,
// U+007F, U+0080 to U+009F) or a byte that is not UTF-8.
bool HoldsControlOrInvalid(std::string_view text);

// A piece of a text as it is shown: a run of characters, or one byte that
// is no text (`text` then holds that byte alone).
struct TextPiece {
  std::string text;
  bool byte = false;
};

// `text`, UTF-8, as its pieces: runs of valid UTF-8, and each byte that is
// none.
std::vector<TextPiece> Utf8Pieces(std::string_view text);

// `text` as it stands when it holds nothing of that nor a direction control
// (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069, which could
// show the rest of a line reversed), and would not read as another text (it
// begins with $', has a space at either end or holds U+3000, the
// ideographic space); otherwise quoted as a shell's $'...' string (bash,
// zsh, ksh), where every control character is an escape (\n, \r, \t, \e,
// \xHH below U+0080, \uHHHH from U+0080 to U+009F and for the direction
// controls), a byte that is no UTF-8 is \xHH, and \ and ' are \\ and \':
// "C:\a<ESC>[2Jb" is shown as $'C:\\a\e[2Jb'. The output holds no control
// character, and tells apart any two texts; ReadShown reads it back.
std::string ShownText(std::string_view text);

// The same for a text given as pieces: quoted whenever a piece is a byte,
// which is shown as \xHH.
std::string ShownPieces(const std::vector<TextPiece>& pieces);

}  // namespace kelvane

#endif  // KELVANE_BASE_TEXT_SHOWN_TEXT_H
