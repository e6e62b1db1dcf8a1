// The window class of kelvane-admin's main window: its procedure makes the
// frame on the first message and releases it on the last, and keeps every
// exception out of the system's frames.
#include "tools/admin/admin_window.h"

#include "tools/admin/main_window.h"
#include "tools/admin/message_box.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

constexpr wchar_t kWindowClass[] = L"KelvaneAdminWindow";

MainWindow* FrameOf(HWND window) {
  return reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Makes the frame of `window`, which the window then holds; false when it
// cannot be made.
bool Attach(HWND window, const CREATESTRUCTW& creation) noexcept {
  try {
    auto* frame = new MainWindow(creation.hInstance,
                                 *static_cast<const WindowSetup*>(creation.lpCreateParams), window);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(frame));
    return true;
  } catch (...) {
    return false;
  }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE && !Attach(window, *reinterpret_cast<const CREATESTRUCTW*>(lParam))) {
    return FALSE;  // the window is not created
  }
  MainWindow* frame = FrameOf(window);
  if (frame == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete frame;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  try {
    return frame->Handle(message, wParam, lParam);
  } catch (...) {
    ShowMessage(window, N_("Out of memory: the last action was not completed."),
                MB_OK | MB_ICONERROR);
    return 0;
  }
}

}  // namespace

HWND CreateAdminWindow(HINSTANCE instance, const WindowSetup& setup, int show) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return nullptr;
  }
  HWND window =
      CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, kWindowClass, L"",
                      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, 880, 600,
                      nullptr, nullptr, instance, const_cast<WindowSetup*>(&setup));
  if (window == nullptr) return nullptr;
  ShowWindow(window, show);
  UpdateWindow(window);
  return window;
}

bool TranslateAdminMessage(HWND window, MSG* message) {
  MainWindow* frame = FrameOf(window);
  if (frame == nullptr) return false;
  return TranslateAcceleratorW(window, frame->accelerators(), message) ||
         IsDialogMessageW(window, message);
}

}  // namespace kelvane::admin
