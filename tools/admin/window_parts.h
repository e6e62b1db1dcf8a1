// What the parts of the main window share: their sizes at 96 dpi, scaled to
// the monitor's, and the making of their controls.
#ifndef KELVANE_ADMIN_WINDOW_PARTS_H
#define KELVANE_ADMIN_WINDOW_PARTS_H

#include <windows.h>

namespace kelvane::admin {

// Sizes at 96 dpi.
inline constexpr int kMargin = 8;
inline constexpr int kRow = 24;
inline constexpr int kButtonWidth = 104;
inline constexpr int kGap = 4;  // between a control and the next, inside a group

// `pixels` at 96 dpi, at `dpi`.
inline int Scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

// A visible child control of `window`, with the control id `id`; null when
// it cannot be made. Controls are made in tab order.
HWND CreateChild(HWND window, const wchar_t* kind, const wchar_t* text, DWORD style, int id,
                 DWORD extendedStyle = 0);

// Whether the control is shown, even before its window is.
inline bool Shown(HWND control) { return (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_WINDOW_PARTS_H
