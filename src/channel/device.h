// The control device \\.\Kelvane and the three exchanges on it.
//
// Commands and the nonce fetch work on the current device handle, module
// state that lives from the open at the start of a command to the close
// before it returns. List calls keep a handle of their own.
#ifndef KELVANE_CHANNEL_DEVICE_H
#define KELVANE_CHANNEL_DEVICE_H

#include <stdint.h>

#include "src/channel/reply.h"
#include "src/platform/platform.h"
#include "wire/control_codes.h"

namespace kelvane {

// One CreateFileA on the device; INVALID_HANDLE_VALUE on failure.
HANDLE OpenControlDevice();

// Opens the device into the current device handle; false when it did not open.
bool OpenCurrentDevice();
HANDLE CurrentDevice();
// Closes the current device handle, unless it holds no open device.
void CloseControlDevice();

// Command exchange on the current device: zeroes the reply, sends the
// request, waits the settle delay. The outcome is read from the reply alone.
void SendCommand(uint32_t code, const void* request, uint32_t length, ReplyText* reply);

// Nonce exchange on the current device: one output byte, no delay. False
// when the request failed.
bool ExchangeNonce(uint32_t code, uint8_t* nonce);

// List exchange on a list call's own handle into a snapshot of
// kSnapshotLength bytes, no delay. False when the request failed.
bool ExchangeList(HANDLE device, uint32_t code, uint8_t* snapshot);

}  // namespace kelvane

#endif  // KELVANE_CHANNEL_DEVICE_H
