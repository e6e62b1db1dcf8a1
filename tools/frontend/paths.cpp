#include "tools/frontend/paths.h"

#include "tools/frontend/code_page.h"
#include "base/text/shown_text.h"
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

}  // namespace

PathCheck EncodePath(std::string_view text, std::string* encoded) {
  if (text.empty()) return PathCheck::kEmpty;
  encoded->assign(text.size(), '\0');
  size_t length = 0;
  const Encoding encoding = ToCodePage(text, encoded->data(), &length);
  encoded->resize(length);
  switch (encoding) {
    case Encoding::kDone:
      // Valid UTF-8 by now: what is left to find is a control character.
      if (HoldsControlOrInvalid(text)) return PathCheck::kControlCharacter;
      break;
    case Encoding::kInvalidText:
      return PathCheck::kNotUtf8;
    case Encoding::kNotInCodePage:
      return PathCheck::kNotInCodePage;
    case Encoding::kNulByte:
      return PathCheck::kNulByte;
    case Encoding::kUnavailable:
      return PathCheck::kUnavailable;
  }
  return length > kMaxPathBytes ? PathCheck::kTooLong : PathCheck::kFits;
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
  }
  return Tr("cannot be sent");
}

}  // namespace kelvane::frontend
