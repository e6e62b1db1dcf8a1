// Frames to a running kelvaned through the posix platform's device socket,
// for the tests that speak to the daemon below the library's calls.
#ifndef KELVANE_TESTS_SUPPORT_DEVICE_CLIENT_H
#define KELVANE_TESTS_SUPPORT_DEVICE_CLIENT_H

#include <stdint.h>

#include <string>
#include <vector>

#include "src/platform/platform.h"

namespace kelvane::testing {

// Device handles on a daemon's socket, every one closed with this object.
class DeviceClients {
 public:
  DeviceClients() = default;
  ~DeviceClients();
  DeviceClients(const DeviceClients&) = delete;
  DeviceClients& operator=(const DeviceClients&) = delete;

  // A new handle on the socket; INVALID_HANDLE_VALUE when none is had.
  HANDLE Connect(const std::string& socket);

 private:
  std::vector<HANDLE> handles_;
};

// True when the device hands out an add-class nonce.
bool NonceServed(HANDLE device);

// The reply to a non-controlled directory command; "failed" when the
// request failed.
std::string PathCommand(HANDLE device, uint32_t code, const char* path);

// The entries of the list of that list code, by slot; {"failed"} when the
// request failed.
std::vector<std::string> ListEntries(HANDLE device, uint32_t code);

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_SUPPORT_DEVICE_CLIENT_H
