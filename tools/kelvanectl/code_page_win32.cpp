// The system's ANSI code page through MultiByteToWideChar and
// WideCharToMultiByte, with UTF-16 in between.
#include <windows.h>

#include <memory>

#include "tools/kelvanectl/code_page.h"
#include "base/wipe.h"

namespace kelvanectl {
namespace {

// Wipes a scratch buffer that may hold an authorization code.
struct WideBuffer {
  explicit WideBuffer(size_t size) : chars(new wchar_t[size]), size(size) {}
  ~WideBuffer() { kelvane::SecureWipe(chars.get(), static_cast<uint32_t>(size * sizeof(wchar_t))); }
  std::unique_ptr<wchar_t[]> chars;
  size_t size;
};

}  // namespace

std::string CodePageName() { return "the system code page (" + std::to_string(GetACP()) + ")"; }

Encoding ToCodePage(std::string_view text, char* out, size_t* length) {
  *length = 0;
  if (text.empty()) return Encoding::kDone;
  const int size = static_cast<int>(text.size());
  WideBuffer wide(text.size());
  const int wideLength =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.chars.get(), size);
  if (wideLength == 0) {
    return GetLastError() == ERROR_NO_UNICODE_TRANSLATION ? Encoding::kNotUtf8
                                                          : Encoding::kUnavailable;
  }

  // A UTF-8 code page takes neither flags nor the default-character report.
  const bool utf8 = GetACP() == CP_UTF8;
  BOOL usedDefault = FALSE;
  const int written =
      WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide.chars.get(), wideLength,
                          out, size, nullptr, utf8 ? nullptr : &usedDefault);
  if (written == 0) return Encoding::kUnavailable;
  *length = static_cast<size_t>(written);
  return usedDefault ? Encoding::kNotInCodePage : Encoding::kDone;
}

std::optional<std::string> FromCodePage(std::string_view bytes) {
  if (bytes.empty()) return std::string();
  const int size = static_cast<int>(bytes.size());
  WideBuffer wide(bytes.size());
  const int wideLength = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.chars.get(), size);
  if (wideLength == 0) return std::nullopt;
  // A UTF-16 unit never takes more than three bytes of UTF-8.
  std::string text(3 * static_cast<size_t>(wideLength), '\0');
  const int written = WideCharToMultiByte(CP_UTF8, 0, wide.chars.get(), wideLength, text.data(),
                                          static_cast<int>(text.size()), nullptr, nullptr);
  if (written == 0) return std::nullopt;
  text.resize(static_cast<size_t>(written));
  return text;
}

}  // namespace kelvanectl
