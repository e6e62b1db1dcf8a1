// The Kelvane kernel service as the service control manager sees it: its
// state, for the banner shown when the driver does not answer, and a start.
#ifndef KELVANE_ADMIN_DRIVER_SERVICE_H
#define KELVANE_ADMIN_DRIVER_SERVICE_H

#include <windows.h>

#include <string>

namespace kelvane_admin {

enum class ServiceState { kRunning, kStopped, kPending, kNotInstalled, kUnknown };

struct ServiceStatus {
  ServiceState state;
  DWORD error;  // why the state is unknown
};

ServiceStatus QueryDriverService();
// "The Kelvane service is stopped."
std::wstring DescribeService(const ServiceStatus& status);

// Asks the service manager to start the service; 0, or the Windows error.
// It needs an administrator.
DWORD StartDriverService();

}  // namespace kelvane_admin

#endif  // KELVANE_ADMIN_DRIVER_SERVICE_H
