// Starting the Kelvane kernel service, as the banner offers when the driver
// does not answer.
#ifndef KELVANE_ADMIN_DRIVER_SERVICE_H
#define KELVANE_ADMIN_DRIVER_SERVICE_H

#include <windows.h>

namespace kelvane::admin {

// Asks the service manager to start the service; 0, or the Windows error.
// It needs an administrator.
DWORD StartDriverService();

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_DRIVER_SERVICE_H
