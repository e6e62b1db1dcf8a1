// The window's three pages, one per list of the driver: what each shows,
// how entries are added to it, and which requests change it.
#ifndef KELVANE_ADMIN_PAGES_H
#define KELVANE_ADMIN_PAGES_H

#include <stddef.h>

#include "tools/frontend/requests.h"

namespace kelvane::admin {

enum class Picker { kFiles, kPrograms, kFolders };

struct Page {
  frontend::ListKind list;
  const char* title;       // the tab, a message: "Controlled objects"
  const wchar_t* entries;  // in sentences: "controlled objects"
  Picker picker;           // what Add picks
  bool foldersToo;         // Add folders picks folders as well
  bool rekeys;             // the codes of its entries can be changed
};

inline constexpr size_t kPageCount = 3;

// In the order of the tabs.
const Page& PageAt(size_t index);

inline frontend::Request RequestOf(const Page& page, frontend::Action action) {
  return {page.list, action};
}

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_PAGES_H
