// The page's entries: the filter row and the list under it, showing one
// page at a time from the entries of every page's list as last read.
#ifndef KELVANE_ADMIN_ENTRY_PANE_H
#define KELVANE_ADMIN_ENTRY_PANE_H

#include <windows.h>

#include <string>
#include <vector>

#include "tools/admin/entry_view.h"
#include "tools/admin/pages.h"
#include "tools/admin/picker.h"
#include "tools/frontend/listing.h"
#include "tools/frontend/paths.h"

namespace kelvane::admin {

class EntryPane {
 public:
  // The filter's label, the filter and the list, in tab order; false when
  // one of them could not be made.
  bool Create(HWND window);
  void ApplyDpi(UINT dpi);
  // Places the filter row at `top` in `page`, the list below it to the
  // page's bottom.
  void Layout(const RECT& page, int top, UINT dpi) const;

  // The page shown; Show fills the list with its entries.
  size_t page() const { return page_; }
  void SetPage(size_t page) { page_ = page; }
  // Keeps `listing` as page `page`'s entries; whether the driver answered.
  bool Keep(size_t page, frontend::Listing listing);

  // Fills the list with the entries the filter lets through, in the
  // page's order; the status bar's line that counts them.
  std::wstring Show();
  // A click on a column's header: sorts by it, the other way round when it
  // sorted by it already. Show shows the new order.
  void SortBy(int column);

  bool IsList(HWND control) const { return control == list_; }
  bool AnySelected() const;
  // The selected entries as the driver holds them, and as they are shown.
  std::vector<frontend::PathItem> Selected(Paths* shown) const;
  void SelectAll() const;
  void FocusFilter() const;
  // Where the context menu opens: at `position` from the mouse, or below
  // the focused row from the keyboard (-1), in screen coordinates.
  POINT MenuPlace(LPARAM position) const;

 private:
  HWND label_ = nullptr, filter_ = nullptr, list_ = nullptr;
  size_t page_ = 0;
  PageEntries entries_[kPageCount];
};

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_ENTRY_PANE_H
