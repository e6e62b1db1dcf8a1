#include "tools/admin/text.h"

#include <optional>

#include "tools/frontend/code_page.h"
#include "tools/frontend/shown_text.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

// wchar_t is a UTF-16 unit on Windows.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::u16string_view AsUtf16(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

std::wstring AsWide(const std::optional<std::u16string>& text) {
  if (!text) return L"(cannot be shown)";
  return {reinterpret_cast<const wchar_t*>(text->data()), text->size()};
}

}  // namespace

std::wstring FromUtf8(std::string_view text) { return AsWide(frontend::Utf8ToUtf16(text)); }

std::wstring Translated(const char* message) { return FromUtf8(frontend::Tr(message)); }

std::wstring FromCodePage(std::string_view bytes) {
  // Control characters escaped: a CR or LF in a path would show it as
  // something else in a list view, a tooltip or a message box.
  const std::optional<std::string> text = frontend::FromCodePage(bytes);
  if (!text) return AsWide(std::nullopt);
  return FromUtf8(frontend::ShownText(*text));
}

frontend::PathCheck EncodePath(std::wstring_view path, frontend::PathItem* item) {
  const std::optional<std::string> utf8 = frontend::Utf16ToUtf8(AsUtf16(path));
  if (!utf8) return frontend::PathCheck::kNotUtf8;
  item->shown = *utf8;
  return frontend::EncodePath(item->shown, &item->encoded);
}

std::wstring DescribePathCheck(frontend::PathCheck check, const frontend::PathItem& item) {
  return FromUtf8(frontend::DescribePathCheck(check, item.encoded.size()));
}

const wchar_t* EncodeCode(std::wstring_view code, frontend::Secret* encoded) {
  const std::u16string_view text = AsUtf16(code);
  if (frontend::CodePageRoom(text) > encoded->capacity()) return L"The code is too long.";
  size_t length = 0;
  const frontend::Encoding encoding = frontend::ToCodePage(text, encoded->data(), &length);
  encoded->SetLength(length);
  if (encoding == frontend::Encoding::kDone) return nullptr;
  if (encoding == frontend::Encoding::kNulByte) return L"The code holds a NUL character.";
  return L"The code holds characters the system code page cannot hold.";
}

}  // namespace kelvane::admin
