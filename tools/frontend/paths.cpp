#include "tools/frontend/paths.h"

#include <algorithm>

#include "base/text/read_shown.h"
#include "base/text/shown_text.h"
#include "tools/frontend/code_page.h"
#include "tools/frontend/translation.h"

namespace kelvane::frontend {
namespace {

// The character that valid UTF-8 `text` begins with.
std::string_view FirstCharacter(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  return text.substr(0, lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4);
}

unsigned long CodePoint(std::string_view character) {
  static const unsigned char kLeadBits[] = {0x7F, 0x1F, 0x0F, 0x07};
  unsigned long point = static_cast<unsigned char>(character[0]) & kLeadBits[character.size() - 1];
  for (const char next : character.substr(1)) point = point << 6 | (static_cast<unsigned char>(next) & 0x3F);
  return point;
}

// "holds the character 䶮 (U+4DAE), which GBK cannot hold": the first
// character of `text` (valid UTF-8) that the code page cannot hold.
std::string DescribeUnheld(std::string_view text) {
  for (std::string_view rest = text; !rest.empty();) {
    const std::string_view character = FirstCharacter(rest);
    char bytes[4];
    size_t length = 0;
    if (ToCodePage(character, bytes, &length) == Encoding::kNotInCodePage) {
      // TRANSLATORS: a character, its code point, and the code page ("GBK").
      return Format(Tr("holds the character %s (U+%04lX), which %s cannot hold"),
                    ShownText(character).c_str(), CodePoint(character),
                    CodePageName().shown.c_str());
    }
    rest.remove_prefix(character.size());
  }
  return Format(Tr("holds characters that %s cannot hold"), CodePageName().shown.c_str());
}

bool HoldsByte(const std::vector<TextPiece>& pieces) {
  return std::any_of(pieces.begin(), pieces.end(), [](const TextPiece& piece) { return piece.byte; });
}

// `text`, UTF-8, into the code page, appended to `encoded`.
PathCheck EncodeText(std::string_view text, std::string* encoded) {
  std::string bytes(CodePageRoom(text), '\0');
  size_t length = 0;
  const Encoding encoding = ToCodePage(text, bytes.data(), &length);
  encoded->append(bytes, 0, length);
  switch (encoding) {
    case Encoding::kDone:
      // Valid UTF-8 by now: what is left to find is a control character.
      return HoldsControlOrInvalid(text) ? PathCheck::kControlCharacter : PathCheck::kFits;
    case Encoding::kInvalidText:
      return PathCheck::kNotUtf8;
    case Encoding::kNotInCodePage:
      return PathCheck::kNotInCodePage;
    case Encoding::kNulByte:
      return PathCheck::kNulByte;
    case Encoding::kUnavailable:
      break;
  }
  return PathCheck::kUnavailable;
}

// What is wrong with the quoted form `name`, for a message.
std::string DescribeMalformed(std::string_view name) {
  std::vector<TextPiece> pieces;
  size_t at = 0;
  switch (ReadShown(name, &pieces, &at)) {
    case ShownForm::kRead:
      break;
    case ShownForm::kUnclosed:
      return Tr("is malformed: no ' closes it");
    case ShownForm::kAfterClosing:
      // TRANSLATORS: %zu counts bytes from the start of the path as written.
      return Format(Tr("is malformed: text follows its closing ' at byte %zu (a ' inside is "
                       "written \\')"),
                    at + 1);
    case ShownForm::kUnknownEscape:
      // TRANSLATORS: %zu counts bytes from the start of the path as written.
      return Format(Tr("is malformed: the escape at byte %zu is none of \\\\, \\', \\n, "
                       "\\r, \\t, \\e, \\xHH and \\uHHHH"),
                    at + 1);
    case ShownForm::kBadDigits:
      return Format(Tr("is malformed: the escape at byte %zu takes two hex digits after \\x, "
                       "four after \\u"),
                    at + 1);
    case ShownForm::kNoCharacter:
      return Format(Tr("is malformed: the escape at byte %zu names a surrogate, no character"),
                    at + 1);
  }
  return Tr("is malformed");
}

}  // namespace

PathCheck EncodePath(std::string_view name, std::string* encoded) {
  encoded->clear();
  std::vector<TextPiece> pieces;
  size_t at = 0;
  if (ReadShown(name, &pieces, &at) != ShownForm::kRead) return PathCheck::kMalformed;
  // Bytes that are no UTF-8 are named only in the quoted form.
  if (!IsQuotedForm(name) && HoldsByte(pieces)) return PathCheck::kNotUtf8;
  for (const TextPiece& piece : pieces) {
    if (piece.byte) {
      *encoded += piece.text;
      continue;
    }
    const PathCheck check = EncodeText(piece.text, encoded);
    if (check != PathCheck::kFits) return check;
  }
  if (encoded->empty()) return PathCheck::kEmpty;
  return encoded->size() > kMaxPathBytes ? PathCheck::kTooLong : PathCheck::kFits;
}

std::string ShownPath(std::string_view encoded) { return ShownPieces(CodePagePieces(encoded)); }

std::string PathName(std::string_view encoded) { return NameOf(CodePagePieces(encoded)); }

bool IsCodePageText(std::string_view encoded) { return !HoldsByte(CodePagePieces(encoded)); }

std::string PathText(std::string_view encoded) {
  const std::vector<TextPiece> pieces = CodePagePieces(encoded);
  if (HoldsByte(pieces)) return ShownPieces(pieces);
  std::string text;
  for (const TextPiece& piece : pieces) text += piece.text;
  return text;
}

std::string DescribePathCheck(PathCheck check, const PathItem& item) {
  switch (check) {
    case PathCheck::kFits:
      return Tr("fits");
    case PathCheck::kEmpty:
      return Tr("is empty");
    case PathCheck::kNulByte:
      return Tr("holds a NUL byte");
    case PathCheck::kControlCharacter:
      return Tr("holds a control character");
    case PathCheck::kNotUtf8:
      return Tr("is not UTF-8 text");
    case PathCheck::kNotInCodePage:
      return DescribeUnheld(item.shown);
    case PathCheck::kTooLong:
      // TRANSLATORS: the code page ("GBK"), the path's length in it, and the most.
      return Format(Tr("is too long in %s: %zu bytes, more than %zu"), CodePageName().shown.c_str(),
                    item.encoded.size(),
                    kMaxPathBytes);
    case PathCheck::kUnavailable:
      return Format(Tr("cannot be converted: this system lacks %s"), CodePageName().shown.c_str());
    case PathCheck::kMalformed:
      return DescribeMalformed(item.shown);
  }
  return Tr("cannot be sent");
}

}  // namespace kelvane::frontend
