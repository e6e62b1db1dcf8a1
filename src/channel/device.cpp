/*
 * Commands and nonce fetches share one module-level handle, opened at the start of a command and
 * closed before it returns, while a list exchange uses the handle its caller passes in. Nonce and
 * list exchanges report whether the request succeeded; a command's outcome is left entirely in its
 * reply buffer.
 */
#include "src/channel/device.h"

#include "base/wipe.h"
#include "src/platform/unique_file_handle.h"

namespace kelvane {
namespace {

// The current device handle: its one owner, empty whenever no device is
// open.
UniqueFileHandle currentDevice;

}  // namespace

HANDLE OpenControlDevice() {
  return platform::CreateFileA(kControlDeviceName, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool OpenCurrentDevice() {
  currentDevice.reset(OpenControlDevice());
  return currentDevice.valid();
}

HANDLE CurrentDevice() { return currentDevice.get(); }

void CloseControlDevice() { currentDevice.reset(); }

void SendCommand(uint32_t code, const void* request, uint32_t length, ReplyText* reply) {
  // The request's status is dropped below, so this wipe keeps a failed request from leaving stale
  // bytes that look like an answer.
  SecureWipeObject(*reply);
  DWORD returned = 0;
  platform::DeviceIoControl(currentDevice.get(), code, const_cast<void*>(request), length,
                            reply->bytes, kReplyLength, &returned, nullptr);
  // The wait also runs after a failed request.
  platform::Sleep(kSettleDelayMs);
}

bool ExchangeNonce(uint32_t code, uint8_t* nonce) {
  *nonce = 0;
  DWORD returned = 0;
  return platform::DeviceIoControl(currentDevice.get(), code, nullptr, 0, nonce, kNonceLength,
                                   &returned, nullptr) != 0;
}

bool ExchangeList(HANDLE device, uint32_t code, uint8_t* snapshot) {
  DWORD returned = 0;
  return platform::DeviceIoControl(device, code, nullptr, 0, snapshot, kSnapshotLength, &returned,
                                   nullptr) != 0;
}

}  // namespace kelvane
