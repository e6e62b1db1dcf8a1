#include "tests/support/device_client.h"

#include <cstring>

#include "src/platform/posix/device_socket.h"
#include "src/platform/posix/files.h"
#include "wire/control_codes.h"
#include "wire/lists.h"
#include "wire/requests.h"

namespace kelvane::testing {

DeviceClients::~DeviceClients() {
  for (HANDLE handle : handles_) host::CloseFile(handle);
}

HANDLE DeviceClients::Connect(const std::string& socket) {
  const HANDLE device = posix::ConnectDevice(socket);
  if (device != INVALID_HANDLE_VALUE) handles_.push_back(device);
  return device;
}

bool NonceServed(HANDLE device) {
  uint8_t nonce = 0;
  DWORD returned = 0;
  return posix::ExchangeFrame(device, ioctl::kNonceAdd, nullptr, 0, &nonce, 1, &returned) &&
         nonce != 0 && returned == 1;
}

std::string PathCommand(HANDLE device, uint32_t code, const char* path) {
  PathRequest request{};
  std::memcpy(request.path, path, std::strlen(path));
  char reply[kReplyLength] = {};
  DWORD returned = 0;
  if (!posix::ExchangeFrame(device, code, &request, sizeof request, reply, sizeof reply,
                            &returned)) {
    return "failed";
  }
  return reply;
}

std::vector<std::string> ListEntries(HANDLE device, uint32_t code) {
  std::vector<char> snapshot(kSnapshotLength);
  DWORD returned = 0;
  if (!posix::ExchangeFrame(device, code, nullptr, 0, snapshot.data(), kSnapshotLength,
                            &returned)) {
    return {"failed"};
  }
  std::vector<std::string> entries;
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    // A zero first byte marks a free slot. It is skipped, so with slots 0 and 2 taken the result
    // has two entries, not three.
    if (snapshot[slot * kSlotLength] != 0) entries.emplace_back(&snapshot[slot * kSlotLength]);
  }
  return entries;
}

}  // namespace kelvane::testing
