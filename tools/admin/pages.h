// The window's three pages, one per list of the driver: what each shows,
// how entries are added to it, and which codes its changes need.
#ifndef KELVANE_ADMIN_PAGES_H
#define KELVANE_ADMIN_PAGES_H

#include <stddef.h>

#include "tools/kelvanectl/commands.h"

namespace kelvane_admin {

enum class Picker { kFiles, kPrograms, kFolders };

struct Page {
  kelvanectl::ListKind list;
  const wchar_t* title;    // the tab: "Controlled objects"
  const wchar_t* entries;  // in sentences: "controlled objects"
  Picker picker;           // what Add picks
  bool foldersToo;         // Add folders picks folders as well
  const kelvanectl::Command* add;
  const kelvanectl::Command* remove;
  const kelvanectl::Command* rekey;  // null when the list has no codes to change
};

inline constexpr size_t kPageCount = 3;

// In the order of the tabs.
const Page& PageAt(size_t index);

}  // namespace kelvane_admin

#endif  // KELVANE_ADMIN_PAGES_H
