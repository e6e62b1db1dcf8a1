// The system's ANSI code page through MultiByteToWideChar and
// WideCharToMultiByte, with UTF-16 in between.
#include <windows.h>

#include <memory>

#include "tools/frontend/code_page.h"
#include "base/wipe.h"

namespace kelvane::frontend {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }
wchar_t* Wide(char16_t* text) { return reinterpret_cast<wchar_t*>(text); }

// Wipes a scratch buffer that may hold an authorization code.
struct WideBuffer {
  explicit WideBuffer(size_t size) : chars(new char16_t[size]), size(size) {}
  ~WideBuffer() { kelvane::SecureWipe(chars.get(), size * sizeof(char16_t)); }
  std::unique_ptr<char16_t[]> chars;
  size_t size;
};

// UTF-8 into `wide`, which has a unit for each byte; its length, or 0.
int WidenUtf8(std::string_view text, char16_t* wide, Encoding* failure) {
  const int size = static_cast<int>(text.size());
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, Wide(wide), size);
  if (length == 0) {
    *failure = GetLastError() == ERROR_NO_UNICODE_TRANSLATION ? Encoding::kInvalidText
                                                              : Encoding::kUnavailable;
  }
  return length;
}

// Validating UTF-16: WideCharToMultiByte into UTF-8 with
// WC_ERR_INVALID_CHARS refuses a lone surrogate, which WC_NO_BEST_FIT_CHARS
// would turn into a default character silently.
bool IsValidUtf16(std::u16string_view text) {
  return text.empty() ||
         WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, Wide(text.data()),
                             static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr) != 0;
}

// UTF-16 into the code page, into `room` bytes of `out`.
Encoding Narrow(std::u16string_view text, char* out, size_t room, size_t* length) {
  *length = 0;
  if (text.empty()) return Encoding::kDone;
  if (!IsValidUtf16(text)) return Encoding::kInvalidText;
  // A UTF-8 code page takes neither flags nor the default-character report.
  const bool utf8 = GetACP() == CP_UTF8;
  BOOL usedDefault = FALSE;
  const int written = WideCharToMultiByte(
      CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, Wide(text.data()), static_cast<int>(text.size()),
      out, static_cast<int>(room), nullptr, utf8 ? nullptr : &usedDefault);
  if (written == 0) return Encoding::kUnavailable;
  *length = static_cast<size_t>(written);
  return usedDefault ? Encoding::kNotInCodePage : Encoding::kDone;
}

// `text` in `codePage` into UTF-16; nothing on failure.
std::optional<std::u16string> Widen(UINT codePage, DWORD flags, std::string_view text) {
  if (text.empty()) return std::u16string();
  const int size = static_cast<int>(text.size());
  std::u16string wide(text.size(), u'\0');
  const int length =
      MultiByteToWideChar(codePage, flags, text.data(), size, Wide(wide.data()), size);
  if (length == 0) return std::nullopt;
  wide.resize(static_cast<size_t>(length));
  return wide;
}

}  // namespace

// GBK, the driver's own, by the name a Chinese system gives it; another by
// its number.
Message CodePageName() {
  const UINT codePage = GetACP();
  return codePage == 936 ? Say("GBK") : Say("code page %u", codePage);
}

Encoding ToCodePage(std::string_view text, char* out, size_t* length) {
  *length = 0;
  if (HoldsNul(text)) return Encoding::kNulByte;
  if (text.empty()) return Encoding::kDone;
  WideBuffer wide(text.size());
  Encoding failure = Encoding::kDone;
  const int wideLength = WidenUtf8(text, wide.chars.get(), &failure);
  if (wideLength == 0) return failure;
  return Narrow(std::u16string_view(wide.chars.get(), static_cast<size_t>(wideLength)), out,
                CodePageRoom(text), length);
}

Encoding ToCodePage(std::u16string_view text, char* out, size_t* length) {
  *length = 0;
  if (HoldsNul(text)) return Encoding::kNulByte;
  return Narrow(text, out, CodePageRoom(text), length);
}

std::vector<TextPiece> CodePagePieces(std::string_view bytes) {
  if (GetACP() == CP_UTF8) return Utf8Pieces(bytes);
  std::vector<TextPiece> pieces;
  std::string run;  // the bytes of the characters since the last byte that is none
  const auto endRun = [&] {
    const std::optional<std::u16string> wide = Widen(CP_ACP, 0, run);
    const std::optional<std::string> text = wide ? Utf16ToUtf8(*wide) : std::nullopt;
    if (!run.empty()) pieces.push_back({text.value_or(run), false});
    run.clear();
  };
  for (size_t at = 0; at < bytes.size();) {
    const bool lead = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(bytes[at])) != 0;
    const std::string_view character = bytes.substr(at, lead ? 2 : 1);
    const std::optional<std::u16string> wide = Widen(CP_ACP, MB_ERR_INVALID_CHARS, character);
    const bool c1 = wide && wide->size() == 1 && (*wide)[0] >= 0x80 && (*wide)[0] <= 0x9F;
    if (wide && !c1 && (character.size() == 2 || !lead)) {
      run += character;
      at += character.size();
      continue;
    }
    endRun();
    pieces.push_back({std::string(1, bytes[at]), true});
    ++at;
  }
  endRun();
  return pieces;
}

bool IsGbkText(std::string_view bytes) {
  return bytes.empty() || Widen(936, MB_ERR_INVALID_CHARS, bytes).has_value();
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view text) {
  return Widen(CP_UTF8, MB_ERR_INVALID_CHARS, text);
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view text) {
  if (text.empty()) return std::string();
  // A UTF-16 unit never takes more than three bytes of UTF-8.
  std::string utf8(3 * text.size(), '\0');
  const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, Wide(text.data()),
                                          static_cast<int>(text.size()), utf8.data(),
                                          static_cast<int>(utf8.size()), nullptr, nullptr);
  if (written == 0) return std::nullopt;
  utf8.resize(static_cast<size_t>(written));
  return utf8;
}

}  // namespace kelvane::frontend
