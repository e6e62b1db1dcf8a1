// The window's three pages, one per list of the driver: what each shows,
// how entries are added to it, which requests change it, and the
// sentences that name its entries.
#ifndef KELVANE_ADMIN_PAGES_H
#define KELVANE_ADMIN_PAGES_H

#include <stddef.h>

#include "tools/frontend/requests.h"

namespace kelvane::admin {

enum class Picker { kFiles, kPrograms, kFolders };

// Each text is a message of the catalogue: a whole sentence per page, as
// a translator needs it.
struct Page {
  ListKind list;
  const char* title;           // the tab: "Controlled objects"
  Picker picker;               // what Add picks
  bool foldersToo;             // Add folders picks folders as well
  bool rekeys;                 // the codes of its entries can be changed
  // Asked before a removal, for one path and for more.
  struct {
    const char* one;
    const char* many;
  } removeQuestion;
  // Over the code dialog of each action, the paths below it; null for an
  // action that asks no code.
  const char* codePrompts[3];
};

inline constexpr size_t kPageCount = 3;

// In the order of the tabs.
const Page& PageAt(size_t index);

inline frontend::Request RequestOf(const Page& page, frontend::Action action) {
  return {page.list, action};
}

inline const char* CodePromptOf(const Page& page, frontend::Action action) {
  return page.codePrompts[static_cast<size_t>(action)];
}

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_PAGES_H
