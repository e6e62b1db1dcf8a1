#include "base/text/read_shown.h"

#include <stdint.h>

namespace kelvane {
namespace {

// The value of `count` hex digits at `text[at]`, or -1.
long HexAt(std::string_view text, size_t at, size_t count) {
  if (at + count > text.size()) return -1;
  long value = 0;
  for (size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return -1;
    value = value << 4 | digit;
  }
  return value;
}

void AppendUtf8(uint32_t point, std::string* out) {
  if (point < 0x80) {
    *out += static_cast<char>(point);
  } else if (point < 0x800) {
    *out += static_cast<char>(0xC0 | point >> 6);
    *out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | point >> 12);
    *out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    *out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

std::string* TextEnd(std::vector<TextPiece>* pieces) {
  if (pieces->empty() || pieces->back().byte) pieces->push_back({});
  return &pieces->back().text;
}

// The escape at `text[*at]`, just past its backslash, into `pieces`;
// `*at` moves past it.
ShownForm ReadEscape(std::string_view text, size_t* at, std::vector<TextPiece>* pieces) {
  static constexpr struct {
    char name;
    char value;
  } kNamed[] = {{'\\', '\\'}, {'\'', '\''}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'e', '\x1B'}};
  const char name = text[*at];
  for (const auto& named : kNamed) {
    if (name == named.name) {
      *TextEnd(pieces) += named.value;
      ++*at;
      return ShownForm::kRead;
    }
  }
  const size_t digits = name == 'x' ? 2 : name == 'u' ? 4 : 0;
  if (digits == 0) return ShownForm::kUnknownEscape;
  const long value = HexAt(text, *at + 1, digits);
  if (value < 0) return ShownForm::kBadDigits;
  if (value >= 0xD800 && value <= 0xDFFF) return ShownForm::kNoCharacter;
  if (name == 'x' && value >= 0x80) {
    pieces->push_back({std::string(1, static_cast<char>(value)), true});
  } else {
    AppendUtf8(static_cast<uint32_t>(value), TextEnd(pieces));
  }
  *at += 1 + digits;
  return ShownForm::kRead;
}

}  // namespace

std::string NameOf(const std::vector<TextPiece>& pieces) {
  std::string text;
  for (const TextPiece& piece : pieces) {
    if (piece.byte) return ShownPieces(pieces);
    text += piece.text;
  }
  return IsQuotedForm(text) ? ShownText(text) : text;
}

std::string ShownName(std::string_view name) {
  return IsQuotedForm(name) && !HoldsControlOrInvalid(name) ? std::string(name) : ShownText(name);
}

ShownForm ReadShown(std::string_view text, std::vector<TextPiece>* pieces, size_t* at) {
  pieces->clear();
  *at = 0;
  if (!IsQuotedForm(text)) {
    *pieces = Utf8Pieces(text);
    return ShownForm::kRead;
  }
  for (*at = 2; *at < text.size();) {
    const char c = text[*at];
    if (c == '\'') {
      return *at + 1 == text.size() ? ShownForm::kRead : ShownForm::kAfterClosing;
    }
    if (c != '\\') {
      *TextEnd(pieces) += c;
      ++*at;
      continue;
    }
    if (++*at == text.size()) break;
    const size_t escape = *at - 1;
    const ShownForm form = ReadEscape(text, at, pieces);
    if (form != ShownForm::kRead) {
      *at = escape;
      return form;
    }
  }
  return ShownForm::kUnclosed;
}

}  // namespace kelvane
