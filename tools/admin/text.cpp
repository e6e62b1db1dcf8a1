#include "tools/admin/text.h"

#include <optional>

#include "tools/frontend/code_page.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

// wchar_t is a UTF-16 unit on Windows.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::u16string_view AsUtf16(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

std::wstring AsWide(const std::u16string& text) {
  return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

// What stands for a text that cannot be converted. The catalogue's texts
// are sound UTF-8, so its own conversion does not fail.
std::wstring Unshowable() {
  return AsWide(frontend::Utf8ToUtf16(frontend::Tr(N_("(cannot be shown)"))).value_or(u"?"));
}

}  // namespace

std::wstring FromUtf8(std::string_view text) {
  const std::optional<std::u16string> wide = frontend::Utf8ToUtf16(text);
  return wide ? AsWide(*wide) : Unshowable();
}

std::wstring Translated(const char* message) { return FromUtf8(frontend::Tr(message)); }

std::wstring FromCodePage(std::string_view bytes) {
  // Control characters escaped: a CR or LF in a path would show it as
  // something else in a list view, a tooltip or a message box; a byte that
  // is no text shows as \xHH, so that no two entries look alike.
  return FromUtf8(frontend::ShownPath(bytes));
}

frontend::PathCheck EncodePath(std::wstring_view path, frontend::PathItem* item) {
  const std::optional<std::string> utf8 = frontend::Utf16ToUtf8(AsUtf16(path));
  if (!utf8) return frontend::PathCheck::kNotUtf8;
  item->shown = *utf8;
  return frontend::EncodePath(item->shown, &item->encoded);
}

const char* EncodeCode(std::wstring_view code, frontend::Secret* encoded) {
  const std::u16string_view text = AsUtf16(code);
  if (frontend::CodePageRoom(text) > encoded->capacity()) return N_("The code is too long.");
  size_t length = 0;
  const frontend::Encoding encoding = frontend::ToCodePage(text, encoded->data(), &length);
  encoded->SetLength(length);
  if (encoding == frontend::Encoding::kDone) return nullptr;
  if (encoding == frontend::Encoding::kNulByte) return N_("The code holds a NUL character.");
  return N_("The code holds characters the system code page cannot hold.");
}

}  // namespace kelvane::admin
