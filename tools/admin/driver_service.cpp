/*
 * Asks for no more rights than connecting and starting need, and reports the error of the first
 * step that fails.
 */
#include "tools/admin/driver_service.h"

namespace kelvane::admin {

DWORD StartDriverService() {
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  if (manager == nullptr) return GetLastError();
  SC_HANDLE service = OpenServiceW(manager, L"Kelvane", SERVICE_START);
  // The error is read before the handles are closed, since closing may change it. A service
  // already running gives an error too.
  const DWORD error =
      service != nullptr && StartServiceW(service, 0, nullptr) ? ERROR_SUCCESS : GetLastError();
  if (service != nullptr) CloseServiceHandle(service);
  CloseServiceHandle(manager);
  return error;
}

}  // namespace kelvane::admin
