#include "base/text/shown_text.h"

#include <stddef.h>
#include <stdint.h>

namespace kelvane {
namespace {

// The length of the UTF-8 sequence at `text[at]` when it is valid and no
// control character; 0 otherwise.
size_t PrintableAt(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[at + i]); };
  const uint8_t lead = byte(0);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  size_t length = 0;
  uint32_t point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07u;
  } else {
    return 0;  // C0, DEL, a continuation byte or no lead byte at all
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    point = point << 6 | (byte(i) & 0x3Fu);
  }
  static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool valid =
      point >= kLeast[length] && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF);
  const bool c1 = point >= 0x80 && point <= 0x9F;
  return valid && !c1 ? length : 0;
}

void AppendEscape(uint8_t byte, std::string* out) {
  static const char kHex[] = "0123456789abcdef";
  switch (byte) {
    case '\n':
      *out += "\\n";
      return;
    case '\r':
      *out += "\\r";
      return;
    case '\t':
      *out += "\\t";
      return;
    case 0x1B:
      *out += "\\e";
      return;
    default:
      *out += "\\x";
      *out += kHex[byte >> 4];
      *out += kHex[byte & 0x0F];
  }
}

// Whether `text` would read as another text if shown bare: it begins like
// a quoted one, has a space at either end, or holds U+3000 (the
// ideographic space, which looks like blanks).
bool ReadsAsAnother(std::string_view text) {
  const bool blankEnd = !text.empty() && (text.front() == ' ' || text.back() == ' ');
  return text.substr(0, 2) == "$'" || blankEnd ||
         text.find("\xE3\x80\x80") != std::string_view::npos;
}

}  // namespace

bool HoldsControlOrInvalid(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = PrintableAt(text, at);
    if (length == 0) return true;
    at += length;
  }
  return false;
}

std::string ShownText(std::string_view text) {
  if (!ReadsAsAnother(text) && !HoldsControlOrInvalid(text)) return std::string(text);
  std::string out = "$'";
  for (size_t at = 0; at < text.size();) {
    const size_t length = PrintableAt(text, at);
    if (length == 0) {
      AppendEscape(static_cast<uint8_t>(text[at]), &out);
      ++at;
      continue;
    }
    if (text[at] == '\\' || text[at] == '\'') out += '\\';
    out.append(text, at, length);
    at += length;
  }
  return out + "'";
}

}  // namespace kelvane
