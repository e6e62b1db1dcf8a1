// Devices of the stand-in platform: a device is a local socket served by a
// stand-in driver, and one DeviceIoControl is one frame each way
// (standin/socket_frame.h). A handle is a descriptor plus one, as
// for files.
#ifndef KELVANE_PLATFORM_POSIX_DEVICE_SOCKET_H
#define KELVANE_PLATFORM_POSIX_DEVICE_SOCKET_H

#include <string>

#include "src/platform/platform.h"

namespace kelvane::posix {

// Connects to the socket at `path`, a path of any length, within
// standin::kDeviceTimeoutMs; INVALID_HANDLE_VALUE when nothing listens
// there, or another user's process does.
HANDLE ConnectDevice(const std::string& path);

// One request and its answer. The output buffer is written only when the
// answer arrived whole. A failure part-way shuts the connection, so that a
// late answer is never taken for the next request's.
BOOL ExchangeFrame(HANDLE device, DWORD code, const void* in, DWORD inLength, void* out,
                   DWORD outLength, DWORD* returned);

}  // namespace kelvane::posix

#endif  // KELVANE_PLATFORM_POSIX_DEVICE_SOCKET_H
