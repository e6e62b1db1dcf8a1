// The commands on a page's entries, as buttons at the end of the filter
// row and as the entries' context menu: which of them the page offers (Add
// folders, Change code), and which can be chosen now.
#ifndef KELVANE_ADMIN_PAGE_COMMANDS_H
#define KELVANE_ADMIN_PAGE_COMMANDS_H

#include <windows.h>

#include "tools/admin/pages.h"

namespace kelvane::admin {

class PageCommands {
 public:
  // The buttons, in tab order; false when one of them could not be made.
  bool Create(HWND window);
  // Offers the commands of `page`.
  void Offer(const Page& page);
  // Whether the page offers the command `id`.
  bool Offers(int id) const;
  // `idle`: no change or read is under way; `selected`: entries are.
  void Enable(bool idle, bool selected) const;
  // Places the buttons shown at the right end of the filter row, at `top`
  // in `page`.
  void Layout(const RECT& page, int top, UINT dpi) const;
  // Opens the context menu at `at` (screen coordinates), its commands
  // enabled as the buttons; the command chosen, or 0.
  int ChooseFromMenu(POINT at, bool idle, bool selected) const;

 private:
  HWND window_ = nullptr;
  const Page* page_ = &PageAt(0);
};

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_PAGE_COMMANDS_H
