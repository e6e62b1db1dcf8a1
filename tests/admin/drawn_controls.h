// Whether each visible control of a window shows on the screen: the
// window's pixels as the display has them, read back, and each control's
// rectangle in them holding more than one colour (a text, a frame, a
// border). A control that something else painted over, or that never
// painted, is one flat colour.
#ifndef KELVANE_TESTS_ADMIN_DRAWN_CONTROLS_H
#define KELVANE_TESTS_ADMIN_DRAWN_CONTROLS_H

#include <windows.h>

#include <string>
#include <vector>

namespace kelvane::admin::testing {

// Whether `window` and every control inside it have nothing left to paint.
bool Painted(HWND window);

// The visible controls of `window` (their ids and texts) whose rectangles
// are one flat colour on the screen; none when each has drawn. The window
// must have painted (Painted) first.
std::vector<std::wstring> UndrawnControls(HWND window);

}  // namespace kelvane::admin::testing

#endif  // KELVANE_TESTS_ADMIN_DRAWN_CONTROLS_H
