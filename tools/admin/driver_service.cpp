#include "tools/admin/driver_service.h"

#include <memory>
#include <type_traits>

namespace kelvane_admin {
namespace {

constexpr wchar_t kServiceName[] = L"Kelvane";

struct ServiceHandleCloser {
  void operator()(SC_HANDLE handle) const { CloseServiceHandle(handle); }
};
using ServiceHandle = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, ServiceHandleCloser>;

// The service opened for `access`; null, with the error, when it cannot be.
ServiceHandle OpenDriverService(DWORD access, DWORD* error) {
  ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  ServiceHandle service(manager ? OpenServiceW(manager.get(), kServiceName, access) : nullptr);
  *error = service ? ERROR_SUCCESS : GetLastError();
  return service;
}

ServiceState StateOf(DWORD current) {
  switch (current) {
    case SERVICE_RUNNING:
      return ServiceState::kRunning;
    case SERVICE_STOPPED:
      return ServiceState::kStopped;
    default:
      return ServiceState::kPending;
  }
}

}  // namespace

ServiceStatus QueryDriverService() {
  DWORD error = ERROR_SUCCESS;
  ServiceHandle service = OpenDriverService(SERVICE_QUERY_STATUS, &error);
  if (!service) {
    return {error == ERROR_SERVICE_DOES_NOT_EXIST ? ServiceState::kNotInstalled
                                                  : ServiceState::kUnknown,
            error};
  }
  SERVICE_STATUS status{};
  if (!QueryServiceStatus(service.get(), &status)) return {ServiceState::kUnknown, GetLastError()};
  return {StateOf(status.dwCurrentState), ERROR_SUCCESS};
}

std::wstring DescribeService(const ServiceStatus& status) {
  switch (status.state) {
    case ServiceState::kRunning:
      return L"The Kelvane service is running, but its device does not answer.";
    case ServiceState::kStopped:
      return L"The Kelvane service is stopped.";
    case ServiceState::kPending:
      return L"The Kelvane service is starting or stopping.";
    case ServiceState::kNotInstalled:
      return L"The Kelvane service is not installed.";
    case ServiceState::kUnknown:
      break;
  }
  return L"The state of the Kelvane service cannot be read (Windows error " +
         std::to_wstring(status.error) + L").";
}

DWORD StartDriverService() {
  DWORD error = ERROR_SUCCESS;
  ServiceHandle service = OpenDriverService(SERVICE_START, &error);
  if (!service) return error;
  return StartServiceW(service.get(), 0, nullptr) ? ERROR_SUCCESS : GetLastError();
}

}  // namespace kelvane_admin
