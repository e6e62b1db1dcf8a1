/*
 * Finds the texts of a window that its fonts cannot draw, by asking GDI for the glyph index of
 * each character. The window's own caption is checked against the system's caption font, then each
 * child control against the font it reports. Both go through Collect, which gathers a control's
 * texts, tests them one by one and appends the failures to one vector. That vector travels through
 * EnumChildWindows as its LPARAM, so it must outlive the enumeration.
 */
#include "tests/admin/glyphs.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>

#include "tests/admin/window_driver.h"
#include "tools/admin/gdi_resources.h"

namespace kelvane::admin::testing {
namespace {

// Whether each character of `text` but the control characters (line
// breaks, a menu's tab) has a glyph in `font`.
bool HasGlyphs(HFONT font, std::wstring text) {
  // Line breaks and tabs steer the layout and have no glyph of their own, so left in they would be
  // reported as missing.
  text.erase(std::remove_if(text.begin(), text.end(), [](wchar_t c) { return c < L' '; }),
             text.end());
  if (text.empty()) return true;
  HDC context = CreateCompatibleDC(nullptr);
  // A failure to measure counts as a missing glyph, so that it shows up as a reported text and
  // does not pass unnoticed.
  if (context == nullptr) return false;
  HGDIOBJ old = SelectObject(context, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
  std::vector<WORD> glyphs(text.size());
  const DWORD found = GetGlyphIndicesW(context, text.c_str(), static_cast<int>(text.size()),
                                       glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
  // The font must leave the context before its owner deletes it, since GDI does not delete a font
  // that is still selected.
  SelectObject(context, old);
  DeleteDC(context);
  return found == text.size() &&
         std::find(glyphs.begin(), glyphs.end(), WORD{0xFFFF}) == glyphs.end();
}

// Compares without regard to case, as Windows does with class names.
bool IsOfClass(HWND window, const wchar_t* kind) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return _wcsicmp(name, kind) == 0;
}

// The texts a control draws besides its window text.
std::vector<std::wstring> ItemTexts(HWND control) {
  std::vector<std::wstring> texts;
  wchar_t text[1024] = {};
  if (IsOfClass(control, WC_EDITW)) {
    if (Edit_GetCueBannerText(control, text, static_cast<int>(std::size(text)))) {
      texts.emplace_back(text);
    }
  } else if (IsOfClass(control, WC_TABCONTROLW)) {
    for (int index = 0; index < TabCtrl_GetItemCount(control); ++index) {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = static_cast<int>(std::size(text));
      if (TabCtrl_GetItem(control, index, &item)) texts.emplace_back(text);
    }
  } else if (IsOfClass(control, WC_HEADERW)) {
    for (int index = 0; index < Header_GetItemCount(control); ++index) {
      HDITEMW item{};
      item.mask = HDI_TEXT;
      item.pszText = text;
      item.cchTextMax = static_cast<int>(std::size(text));
      if (Header_GetItem(control, index, &item)) texts.emplace_back(text);
    }
  } else if (IsOfClass(control, WC_LISTVIEWW)) {
    // The header gives the number of columns, and each cell is read in turn: two rows under three
    // columns give six texts.
    const int columns = Header_GetItemCount(ListView_GetHeader(control));
    for (int row = 0; row < ListView_GetItemCount(control); ++row) {
      for (int column = 0; column < columns; ++column) {
        ListView_GetItemText(control, row, column, text, static_cast<int>(std::size(text)));
        texts.emplace_back(text);
      }
    }
  } else if (IsOfClass(control, STATUSCLASSNAMEW)) {
    const int parts = static_cast<int>(SendMessageW(control, SB_GETPARTS, 0, 0));
    for (int part = 0; part < parts; ++part) {
      // SB_GETTEXTW takes no buffer size, so the length is asked first. 1023 characters and their
      // NUL just fit; a longer text is left out.
      if (LOWORD(SendMessageW(control, SB_GETTEXTLENGTHW, part, 0)) >= std::size(text)) continue;
      SendMessageW(control, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text));
      texts.emplace_back(text);
    }
  }
  return texts;
}

void Collect(HWND control, HFONT font, std::vector<std::wstring>* missing) {
  std::vector<std::wstring> texts = ItemTexts(control);
  texts.push_back(TextOf(control));
  for (const std::wstring& text : texts) {
    if (!HasGlyphs(font, text)) missing->push_back(text);
  }
}

// Each control is tested with its own font. The enumeration also reaches nested windows, so a list
// view's header gets a pass of its own, and hidden controls are included. Returning TRUE keeps it
// going.
BOOL CALLBACK CollectChild(HWND child, LPARAM missing) {
  Collect(child, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)),
          reinterpret_cast<std::vector<std::wstring>*>(missing));
  return TRUE;
}

}  // namespace

std::vector<std::wstring> TextsWithoutGlyphs(HWND window) {
  std::vector<std::wstring> missing;
  // The caption is drawn in the caption font of the system.
  NONCLIENTMETRICSW metrics{};
  // The size must be set before the call, which checks it.
  metrics.cbSize = sizeof metrics;
  UniqueFont caption(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)
                         ? CreateFontIndirectW(&metrics.lfCaptionFont)
                         : nullptr);
  // Without it, the caption cannot be shown to draw.
  if (!caption.valid()) return {TextOf(window)};
  Collect(window, caption.get(), &missing);
  EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&missing));
  return missing;
}

}  // namespace kelvane::admin::testing
