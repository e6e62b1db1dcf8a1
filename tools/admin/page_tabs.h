// The tabs over the window, one per page in the order of PageAt: the
// frame of the page's controls, and the choice of the page they show.
#ifndef KELVANE_ADMIN_PAGE_TABS_H
#define KELVANE_ADMIN_PAGE_TABS_H

#include <stddef.h>
#include <windows.h>

namespace kelvane::admin {

class PageTabs {
 public:
  // The tab control with a tab for each page; false when it could not be
  // made.
  bool Create(HWND window);
  // Once the page's controls are made: puts the tabs under them all.
  bool SendToBack() const;

  // The page whose tab is selected.
  size_t Selected() const;
  // Selects the tab after page `from`, or the one before it, round the
  // ends; gives its page.
  size_t Step(size_t from, bool forward) const;

  // Places the tabs over `area`; the page's place inside them.
  RECT Layout(const RECT& area, UINT dpi) const;

 private:
  HWND tabs_ = nullptr;
};

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_PAGE_TABS_H
