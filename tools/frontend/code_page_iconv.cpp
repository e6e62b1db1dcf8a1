// Code page 936 through iconv, by way of UTF-32 (iconv_converter.h).
#include <string.h>

#include "tools/frontend/code_page.h"
#include "tools/frontend/iconv_converter.h"

namespace kelvane::frontend {
namespace {

constexpr char kCodePage[] = "CP936";
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr std::string_view kReplacement16("\xFD\xFF", 2);  // U+FFFD
#else
constexpr std::string_view kReplacement16("\xFF\xFD", 2);
#endif
constexpr std::string_view kReplacement8("\xEF\xBF\xBD", 3);

std::string_view BytesOf(std::u16string_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)};
}

std::u16string Utf16Of(const std::string& bytes) {
  std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
  memcpy(text.data(), bytes.data(), text.size() * sizeof(char16_t));
  return text;
}

// Code page bytes into `to`; an invalid or cut-off sequence has its first
// byte replaced by `replacement`, and the conversion goes on. Each byte of
// the code page takes at most `room` bytes in `to`.
std::optional<std::string> Decode(std::string_view bytes, const char* to,
                                  std::string_view replacement, size_t room) {
  Converter decoder(to, kCodePage);
  if (!decoder) return std::nullopt;
  std::string text(room * bytes.size(), '\0');
  char* end = text.data();
  size_t left = text.size();
  while (!bytes.empty() && !decoder.Convert(&bytes, &end, &left)) {
    bytes.remove_prefix(1);
    memcpy(end, replacement.data(), replacement.size());
    end += replacement.size();
    left -= replacement.size();
  }
  text.resize(static_cast<size_t>(end - text.data()));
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

std::optional<std::string> FromCodePage(std::string_view bytes) {
  return Decode(bytes, kUtf8, kReplacement8, kReplacement8.size());
}

std::optional<std::u16string> FromCodePageToUtf16(std::string_view bytes) {
  std::optional<std::string> text = Decode(bytes, kUtf16, kReplacement16, kReplacement16.size());
  if (!text) return std::nullopt;
  return Utf16Of(*text);
}

bool IsGbkText(std::string_view bytes) {
  Converter decoder(kUtf8, kCodePage);
  std::string text(kReplacement8.size() * bytes.size(), '\0');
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
