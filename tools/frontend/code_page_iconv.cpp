// Code page 936 through iconv, by way of UTF-32 (iconv_converter.h).
#include <string.h>

#include "tools/frontend/code_page.h"
#include "tools/frontend/iconv_converter.h"

namespace kelvane::frontend {
namespace {

constexpr char kCodePage[] = "CP936";

std::string_view BytesOf(std::u16string_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)};
}

std::u16string Utf16Of(const std::string& bytes) {
  std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
  memcpy(text.data(), bytes.data(), text.size() * sizeof(char16_t));
  return text;
}

// Between the two Unicode forms, where the result may be no secret.
std::optional<std::string> Recode(const char* from, std::string_view text, const char* to,
                                  size_t room) {
  std::string out(room, '\0');
  size_t length = 0;
  if (Convert(from, text, to, out.data(), out.size(), &length) != Encoding::kDone) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

}  // namespace

Message CodePageName() { return Say("GBK"); }

Encoding ToCodePage(std::string_view text, char* out, size_t* length) {
  *length = 0;
  if (HoldsNul(text)) return Encoding::kNulByte;
  return Convert(kUtf8, text, kCodePage, out, CodePageRoom(text), length);
}

Encoding ToCodePage(std::u16string_view text, char* out, size_t* length) {
  *length = 0;
  if (HoldsNul(text)) return Encoding::kNulByte;
  return Convert(kUtf16, BytesOf(text), kCodePage, out, CodePageRoom(text), length);
}

std::vector<TextPiece> CodePagePieces(std::string_view bytes) {
  Converter decoder(kUtf8, kCodePage);
  std::vector<TextPiece> pieces;
  // A byte of the code page takes at most three of UTF-8 (0x80 is U+20AC).
  std::string text(3 * bytes.size(), '\0');
  while (!bytes.empty()) {
    char* end = text.data();
    size_t room = text.size();
    const bool whole = decoder && decoder.Convert(&bytes, &end, &room);
    if (end != text.data()) pieces.push_back({std::string(text.data(), end), false});
    if (whole || bytes.empty()) break;
    if (!decoder && static_cast<unsigned char>(bytes[0]) < 0x80) {
      if (pieces.empty() || pieces.back().byte) pieces.push_back({});
      pieces.back().text += bytes[0];
    } else {
      pieces.push_back({std::string(1, bytes[0]), true});
    }
    bytes.remove_prefix(1);
  }
  return pieces;
}

bool IsGbkText(std::string_view bytes) {
  Converter decoder(kUtf8, kCodePage);
  std::string text(3 * bytes.size(), '\0');
  char* end = text.data();
  size_t room = text.size();
  return decoder && decoder.Convert(&bytes, &end, &room) && bytes.empty();
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view text) {
  // A byte of UTF-8 never takes more than one UTF-16 unit.
  std::optional<std::string> bytes = Recode(kUtf8, text, kUtf16, 2 * text.size());
  if (!bytes) return std::nullopt;
  return Utf16Of(*bytes);
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view text) {
  return Recode(kUtf16, BytesOf(text), kUtf8, 3 * text.size());
}

}  // namespace kelvane::frontend
