// The control device \\.\Kelvane and the three exchanges on it.
//
// A command works on the current device handle, module state that lives
// from the open at the start of the command to the close before it
// returns: a DeviceSession is that life, the one place that opens the
// handle and closes it. The nonce fetch and the command's own request go
// over the session. List calls keep a handle of their own.
#ifndef KELVANE_CHANNEL_DEVICE_H
#define KELVANE_CHANNEL_DEVICE_H

#include <stdint.h>

#include "src/channel/reply.h"
#include "src/platform/platform.h"
#include "wire/control_codes.h"

namespace kelvane {

// One CreateFileA on the device; INVALID_HANDLE_VALUE on failure.
HANDLE OpenControlDevice();

// A command's session on the current device handle. One at a time: the
// caller issues one call into the library at a time.
class DeviceSession {
 public:
  // Opens the device into the current device handle.
  DeviceSession();
  ~DeviceSession() { Close(); }
  DeviceSession(const DeviceSession&) = delete;
  DeviceSession& operator=(const DeviceSession&) = delete;

  // The device opened.
  explicit operator bool() const { return open_; }

  // Command exchange: zeroes the reply, sends the request, waits the
  // settle delay. The outcome is read from the reply alone.
  void SendCommand(uint32_t code, const void* request, uint32_t length, ReplyText* reply) const;

  // Nonce exchange: one output byte, no delay. False when the request
  // failed.
  bool ExchangeNonce(uint32_t code, uint8_t* nonce) const;

  // CloseControlDevice: closes the current device handle now, unless it
  // holds no open device; the session then has no device.
  void Close();

 private:
  bool open_;
};

// List exchange on a list call's own handle into a snapshot of
// kSnapshotLength bytes, no delay. False when the request failed.
bool ExchangeList(HANDLE device, uint32_t code, uint8_t* snapshot);

}  // namespace kelvane

#endif  // KELVANE_CHANNEL_DEVICE_H
