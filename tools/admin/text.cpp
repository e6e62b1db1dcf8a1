#include "tools/admin/text.h"

#include <windows.h>

namespace kelvane_admin {

std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return std::wstring();
  const int size = static_cast<int>(utf8.size());
  std::wstring text(utf8.size(), L'\0');
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), size);
  text.resize(static_cast<size_t>(length));
  return text;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty()) return std::string();
  std::string utf8(3 * text.size(), '\0');
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
                          static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(static_cast<size_t>(length));
  return utf8;
}

kelvanectl::PathCheck EncodePath(std::wstring_view path, kelvanectl::PathItem* item) {
  item->shown = Narrow(path);
  return kelvanectl::EncodePath(item->shown, &item->encoded);
}

std::wstring DescribePathCheck(kelvanectl::PathCheck check, const kelvanectl::PathItem& item) {
  return Widen(kelvanectl::DescribePathCheck(check, item.encoded.size()));
}

bool EncodeCode(std::wstring_view code, kelvanectl::Secret* encoded) {
  BOOL usedDefault = FALSE;
  const int length = WideCharToMultiByte(
      CP_ACP, WC_NO_BEST_FIT_CHARS, code.data(), static_cast<int>(code.size()), encoded->data(),
      static_cast<int>(encoded->capacity()), nullptr, &usedDefault);
  encoded->SetLength(length > 0 ? static_cast<size_t>(length) : 0);
  return length > 0 && !usedDefault;
}

}  // namespace kelvane_admin
