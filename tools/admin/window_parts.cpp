#include "tools/admin/window_parts.h"

namespace kelvane::admin {

HWND CreateChild(HWND window, const wchar_t* kind, const wchar_t* text, DWORD style, int id,
                 DWORD extendedStyle) {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
  return CreateWindowExW(extendedStyle, kind, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                         window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                         nullptr);
}

}  // namespace kelvane::admin
