#include "tools/admin/driver_service.h"

#include "tools/frontend/win32_handles.h"
#include "wire/control_codes.h"

namespace kelvane::admin {

DWORD StartDriverService() {
  const frontend::UniqueServiceHandle manager(
      OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager) return GetLastError();
  const frontend::UniqueServiceHandle service(
      OpenServiceA(manager.get(), kDriverName, SERVICE_START));
  if (!service || !StartServiceA(service.get(), 0, nullptr)) return GetLastError();
  return ERROR_SUCCESS;
}

}  // namespace kelvane::admin
