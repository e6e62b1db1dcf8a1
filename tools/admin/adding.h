// Adding paths to a page: each is checked and converted into the code
// page before anything is sent.
#ifndef KELVANE_ADMIN_ADDING_H
#define KELVANE_ADMIN_ADDING_H

#include <windows.h>

#include <optional>

#include "tools/admin/change_batch.h"
#include "tools/admin/picker.h"
#include "tools/admin/results_pane.h"

namespace kelvane::admin {

// The change that adds `paths`; none when one of them cannot be sent,
// which a message over `window` and the `results` say, with why.
std::optional<Change> Addition(HWND window, const Paths& paths, ResultsPane& results);

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_ADDING_H
