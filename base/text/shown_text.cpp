#include "base/text/shown_text.h"

#include <stddef.h>
#include <stdint.h>

#include <algorithm>

namespace kelvane {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// The length and code point of the UTF-8 sequence at `text[at]`; a length
// of 0 when it is no valid UTF-8.
size_t CharacterAt(std::string_view text, size_t at, uint32_t* point) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[at + i]); };
  const uint8_t lead = byte(0);
  size_t length = 0;
  if (lead < 0x80) {
    *point = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, *point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, *point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, *point = lead & 0x07u;
  } else {
    return 0;  // a continuation byte or no lead byte at all
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    *point = *point << 6 | (byte(i) & 0x3Fu);
  }
  static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool valid = *point >= kLeast[length] && *point <= 0x10FFFF &&
                     !(*point >= 0xD800 && *point <= 0xDFFF);
  return valid ? length : 0;
}

bool IsControl(uint32_t point) { return point < 0x20 || (point >= 0x7F && point <= 0x9F); }

// The characters that set the direction of what follows (the marks, the
// embeddings and overrides, the isolates): U+202E shows the rest of a line
// reversed, so that one text reads as another.
bool IsDirectionControl(uint32_t point) {
  return point == 0x061C || point == 0x200E || point == 0x200F ||
         (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

bool IsEscaped(uint32_t point) { return IsControl(point) || IsDirectionControl(point); }

void AppendByte(uint8_t byte, std::string* out) {
  *out += "\\x";
  *out += kHex[byte >> 4];
  *out += kHex[byte & 0x0F];
}

void AppendControl(uint32_t point, std::string* out) {
  switch (point) {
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
  }
  if (point < 0x80) return AppendByte(static_cast<uint8_t>(point), out);
  *out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) *out += kHex[point >> shift & 0x0F];
}

// The characters of `text` inside $'...': its controls, its direction
// controls and the bytes that are no UTF-8 escaped.
void AppendQuoted(std::string_view text, std::string* out) {
  for (size_t at = 0; at < text.size();) {
    uint32_t point = 0;
    const size_t length = CharacterAt(text, at, &point);
    if (length == 0) {
      AppendByte(static_cast<uint8_t>(text[at]), out);
      ++at;
      continue;
    }
    if (IsEscaped(point)) {
      AppendControl(point, out);
    } else {
      if (text[at] == '\\' || text[at] == '\'') *out += '\\';
      out->append(text, at, length);
    }
    at += length;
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

// Whether `text` holds a byte that is no UTF-8, or a character that `is`.
bool HoldsInvalidOr(std::string_view text, bool (*is)(uint32_t point)) {
  for (size_t at = 0; at < text.size();) {
    uint32_t point = 0;
    const size_t length = CharacterAt(text, at, &point);
    if (length == 0 || is(point)) return true;
    at += length;
  }
  return false;
}

}  // namespace

bool HoldsControlOrInvalid(std::string_view text) { return HoldsInvalidOr(text, IsControl); }

std::vector<TextPiece> Utf8Pieces(std::string_view text) {
  std::vector<TextPiece> pieces;
  for (size_t at = 0; at < text.size();) {
    uint32_t point = 0;
    const size_t length = CharacterAt(text, at, &point);
    if (length == 0) {
      pieces.push_back({std::string(1, text[at++]), true});
      continue;
    }
    if (pieces.empty() || pieces.back().byte) pieces.push_back({});
    pieces.back().text.append(text, at, length);
    at += length;
  }
  return pieces;
}

std::string ShownText(std::string_view text) {
  if (!ReadsAsAnother(text) && !HoldsInvalidOr(text, IsEscaped)) return std::string(text);
  std::string out = "$'";
  AppendQuoted(text, &out);
  return out + "'";
}

std::string ShownPieces(const std::vector<TextPiece>& pieces) {
  const bool bytes =
      std::any_of(pieces.begin(), pieces.end(), [](const TextPiece& piece) { return piece.byte; });
  if (!bytes) {
    std::string text;
    for (const TextPiece& piece : pieces) text += piece.text;
    return ShownText(text);
  }
  std::string out = "$'";
  for (const TextPiece& piece : pieces) {
    if (piece.byte) {
      AppendByte(static_cast<uint8_t>(piece.text[0]), &out);
    } else {
      AppendQuoted(piece.text, &out);
    }
  }
  return out + "'";
}

}  // namespace kelvane
