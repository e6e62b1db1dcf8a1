#include "tools/admin/page_tabs.h"

#include <commctrl.h>

#include <string>

#include "tools/admin/pages.h"
#include "tools/admin/resource.h"
#include "tools/admin/text.h"
#include "tools/admin/window_parts.h"

namespace kelvane::admin {

bool PageTabs::Create(HWND window) {
  tabs_ = CreateChild(window, WC_TABCONTROLW, L"", WS_TABSTOP | WS_CLIPSIBLINGS, IDC_PAGES);
  if (tabs_ == nullptr) return false;
  for (size_t index = 0; index < kPageCount; ++index) {
    TCITEMW tab{};
    tab.mask = TCIF_TEXT;
    std::wstring title = Translated(PageAt(index).title);
    tab.pszText = title.data();
    TabCtrl_InsertItem(tabs_, static_cast<int>(index), &tab);
  }
  return true;
}

// The page's controls lie over the tab control, which paints its whole
// body: under them all, its clipping (WS_CLIPSIBLINGS) leaves them out of
// whatever it paints, at each layout, page switch or uncovering. That
// makes the page tabs the last stop of Tab; Ctrl+Tab switches pages.
bool PageTabs::SendToBack() const {
  return SetWindowPos(tabs_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE) !=
         FALSE;
}

size_t PageTabs::Selected() const { return static_cast<size_t>(TabCtrl_GetCurSel(tabs_)); }

size_t PageTabs::Step(size_t from, bool forward) const {
  const size_t next = (from + (forward ? 1 : kPageCount - 1)) % kPageCount;
  TabCtrl_SetCurSel(tabs_, static_cast<int>(next));
  return next;
}

RECT PageTabs::Layout(const RECT& area, UINT dpi) const {
  MoveWindow(tabs_, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
  RECT page = area;
  TabCtrl_AdjustRect(tabs_, FALSE, &page);
  const int gap = Scaled(kGap, dpi);
  InflateRect(&page, -gap, -gap);
  return page;
}

}  // namespace kelvane::admin
