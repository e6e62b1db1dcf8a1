/* Who may open the control device. */
#ifndef KELVANE_DRIVER_WDM_DEVICE_SECURITY_H
#define KELVANE_DRIVER_WDM_DEVICE_SECURITY_H

#include <ntifs.h>

/* Gives the device a DACL that grants full access to SYSTEM and to the
 * Administrators group and to no one else. Call it before the device gets
 * a name that user mode can open. */
NTSTATUS KelvaneRestrictDevice(PDEVICE_OBJECT device);

#endif /* KELVANE_DRIVER_WDM_DEVICE_SECURITY_H */
