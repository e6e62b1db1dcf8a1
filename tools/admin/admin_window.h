// kelvane-admin's main window, as a library: the program creates it, and
// so do its tests, which drive it by messages in their own process.
#ifndef KELVANE_ADMIN_ADMIN_WINDOW_H
#define KELVANE_ADMIN_ADMIN_WINDOW_H

#include <windows.h>

#include "tools/admin/window_setup.h"

namespace kelvane::admin {

// Registers the window class, creates the window and shows it; null when
// it cannot be created. Needs the common controls initialised.
HWND CreateAdminWindow(HINSTANCE instance, const WindowSetup& setup, int show);

// The window's keyboard handling for a message of the loop: accelerators
// (F5, Insert, F2, Ctrl+Tab) and moving between controls. True when the
// message was handled and is not to be dispatched.
bool TranslateAdminMessage(HWND window, MSG* message);

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_ADMIN_WINDOW_H
