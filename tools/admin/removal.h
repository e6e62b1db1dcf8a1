// Removing entries from a page: asked first, naming them.
#ifndef KELVANE_ADMIN_REMOVAL_H
#define KELVANE_ADMIN_REMOVAL_H

#include <windows.h>

#include "tools/admin/pages.h"
#include "tools/admin/picker.h"

namespace kelvane::admin {

// Whether the user, asked over `window`, removes the entries `shown`
// from `page`.
bool ConfirmRemoval(HWND window, const Page& page, const Paths& shown);

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_REMOVAL_H
