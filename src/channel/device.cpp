#include "src/channel/device.h"

#include "base/wipe.h"

namespace kelvane {
namespace {

// INVALID_HANDLE_VALUE whenever no device is open.
HANDLE currentDevice = INVALID_HANDLE_VALUE;

}  // namespace

HANDLE OpenControlDevice() {
  return platform::CreateFileA(kControlDeviceName, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool OpenCurrentDevice() {
  currentDevice = OpenControlDevice();
  return currentDevice != INVALID_HANDLE_VALUE;
}

HANDLE CurrentDevice() { return currentDevice; }

void CloseControlDevice() {
  if (currentDevice == INVALID_HANDLE_VALUE) return;
  platform::CloseHandle(currentDevice);
  currentDevice = INVALID_HANDLE_VALUE;
}

void SendCommand(uint32_t code, const void* request, uint32_t length, ReplyText* reply) {
  SecureWipeObject(*reply);
  DWORD returned = 0;
  platform::DeviceIoControl(currentDevice, code, const_cast<void*>(request), length, reply->bytes,
                            kReplyLength, &returned, nullptr);
  platform::Sleep(kSettleDelayMs);
}

bool ExchangeNonce(uint32_t code, uint8_t* nonce) {
  *nonce = 0;
  DWORD returned = 0;
  return platform::DeviceIoControl(currentDevice, code, nullptr, 0, nonce, kNonceLength, &returned,
                                   nullptr) != 0;
}

bool ExchangeList(HANDLE device, uint32_t code, uint8_t* snapshot) {
  DWORD returned = 0;
  return platform::DeviceIoControl(device, code, nullptr, 0, snapshot, kSnapshotLength, &returned,
                                   nullptr) != 0;
}

}  // namespace kelvane
