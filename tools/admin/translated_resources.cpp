/*
 * Replaces the English texts of a loaded dialog or menu in place, with the English text itself as
 * the key into the catalogue. A text without a translation is left untouched, so calling this is
 * harmless when the user's language has no catalogue.
 */
#include "tools/admin/translated_resources.h"

#include <optional>
#include <string>

#include "tools/admin/text.h"
#include "tools/frontend/code_page.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

// The message `english` in the user's language; null when it is empty or
// the catalogue has no other words for it.
std::optional<std::wstring> TranslationOf(const std::wstring& english) {
  if (english.empty()) return std::nullopt;
  const std::optional<std::string> key = frontend::Utf16ToUtf8(
      {reinterpret_cast<const char16_t*>(english.data()), english.size()});
  if (!key) return std::nullopt;
  const char* shown = frontend::Tr(key->c_str());
  // Compared by content: getting the key's own words back means there is nothing to replace.
  if (shown == *key) return std::nullopt;
  return FromUtf8(shown);
}

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)), L'\0');
  // The extra character is the terminator, written over the string's own. The resize drops the
  // rest when the text is shorter than the length announced.
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size() + 1))));
  return text;
}

void TranslateText(HWND window) {
  if (const std::optional<std::wstring> shown = TranslationOf(TextOf(window))) {
    SetWindowTextW(window, shown->c_str());
  }
}

}  // namespace

void TranslateDialog(HWND dialog) {
  TranslateText(dialog);
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    TranslateText(child);
  }
}

void TranslateMenu(HMENU menu) {
  for (int index = 0; index < GetMenuItemCount(menu); ++index) {
    wchar_t text[256] = {};
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING | MIIM_SUBMENU;
    item.dwTypeData = text;
    item.cch = static_cast<UINT>(std::size(text));
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(index), TRUE, &item)) continue;
    // Submenus come first, since an item without a translation skips the rest of the loop.
    if (item.hSubMenu != nullptr) TranslateMenu(item.hSubMenu);
    std::optional<std::wstring> shown = TranslationOf(text);
    if (!shown) continue;
    // Only the text is written back; the submenu stays as it is.
    item.fMask = MIIM_STRING;
    item.dwTypeData = shown->data();
    SetMenuItemInfoW(menu, static_cast<UINT>(index), TRUE, &item);
  }
}

}  // namespace kelvane::admin
