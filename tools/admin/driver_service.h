// Starting the Kelvane kernel service, as the banner offers when the driver
// does not answer.
#ifndef KELVANE_ADMIN_DRIVER_SERVICE_H
#define KELVANE_ADMIN_DRIVER_SERVICE_H

#include <windows.h>

namespace kelvane_admin {

// Asks the service manager to start the service; 0, or the Windows error.
// It needs an administrator.
DWORD StartDriverService();

}  // namespace kelvane_admin

#endif  // KELVANE_ADMIN_DRIVER_SERVICE_H
