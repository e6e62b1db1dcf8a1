// kelvane-admin: loads kelvane.dll beside it, as any front end does, and
// runs the administration window until it is closed.
// The common controls need windows.h first.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on
#include <objbase.h>

#include <string>

#include "kelvane_version.h"
#include "tools/admin/admin_window.h"
#include "tools/admin/message_box.h"
#include "tools/admin/text.h"
#include "tools/frontend/audit_record.h"
#include "base/process_guard.h"
#include "tools/frontend/translation.h"

using kelvane::admin::FromUtf8;
using kelvane::admin::ShowMessage;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  kelvane::GuardProcessMemory();  // on Windows it cannot fail
  kelvane::frontend::StartTranslation();
  const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES |
                                                           ICC_BAR_CLASSES | ICC_PROGRESS_CLASS |
                                                           ICC_STANDARD_CLASSES};
  if (!InitCommonControlsEx(&controls) ||
      FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
    ShowMessage(nullptr, N_("The common controls cannot be initialised."), MB_OK | MB_ICONERROR);
    return 1;
  }
  kelvane::frontend::Library library;
  kelvane::frontend::Message error;
  if (!library.Load("", &error)) {
    ShowMessage(nullptr, FromUtf8(error.shown), MB_OK | MB_ICONERROR);
    return 1;
  }
  // The batch worker records its changes: a failure is told once, from its thread.
  const kelvane::frontend::AuditTrail trail("kelvane-admin", KELVANE_VERSION_STRING, [] {
    ShowMessage(nullptr,
                N_("The system's event log did not take the audit record of a change. The "
                   "changes are made all the same."),
                MB_OK | MB_ICONWARNING);
  });
  HWND window = kelvane::admin::CreateAdminWindow(instance, {&library.api()}, show);
  if (window == nullptr) {
    ShowMessage(nullptr, N_("The window cannot be created."), MB_OK | MB_ICONERROR);
    return 1;
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (kelvane::admin::TranslateAdminMessage(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  CoUninitialize();
  return static_cast<int>(message.wParam);
}
