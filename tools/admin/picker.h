// Choosing paths to add: the standard file dialog, several at once, and
// paths dropped from Explorer.
#ifndef KELVANE_ADMIN_PICKER_H
#define KELVANE_ADMIN_PICKER_H

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/admin/pages.h"

namespace kelvane::admin {

using Paths = std::vector<std::wstring>;

// Asks for paths of `kind`; none when the user cancels.
using PickPaths = std::function<Paths(HWND owner, Picker kind)>;

// The system's file open dialog (IFileOpenDialog), in folder mode for
// folders; needs COM on the calling thread.
Paths PickWithFileDialog(HWND owner, Picker kind);

// The paths of a drop, which is released.
Paths DroppedPaths(HDROP drop);

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_PICKER_H
