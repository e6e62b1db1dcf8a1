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

DeviceSession::DeviceSession() {
  currentDevice.reset(OpenControlDevice());
  open_ = currentDevice.valid();
}

void DeviceSession::Close() {
  if (open_) currentDevice.reset();
  open_ = false;
}

void DeviceSession::SendCommand(uint32_t code, const void* request, uint32_t length,
                                ReplyText* reply) const {
  SecureWipeObject(*reply);
  DWORD returned = 0;
  platform::DeviceIoControl(currentDevice.get(), code, const_cast<void*>(request), length,
                            reply->bytes, kReplyLength, &returned, nullptr);
  platform::Sleep(kSettleDelayMs);
}

bool DeviceSession::ExchangeNonce(uint32_t code, uint8_t* nonce) const {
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
