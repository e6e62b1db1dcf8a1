#include "src/lists/list_snapshot.h"

#include <string.h>

#include "src/channel/device.h"
#include "src/platform/unique_file_handle.h"

namespace kelvane {
namespace {

// A slot whose 256 bytes hold no NUL would lead every reader of its text
// into the next slot, or past the snapshot's end: its last byte becomes
// the NUL, so its text is its first 255 bytes. Slots that hold a NUL are
// left exactly as the driver wrote them.
void TerminateSlots(char* snapshot) {
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    char* bytes = SlotAt(snapshot, slot);
    if (memchr(bytes, '\0', kSlotLength) == nullptr) bytes[kSlotLength - 1] = '\0';
  }
}

}  // namespace

SnapshotOwner FetchListSnapshot(uint32_t code) {
  UniqueFileHandle device(OpenControlDevice());
  if (!device.valid()) return nullptr;
  SnapshotOwner snapshot(static_cast<char*>(HeapAllocZeroed(kSnapshotLength)));
  if (!snapshot) return nullptr;
  // A refused exchange is no empty list: the caller learns of it by null.
  if (!ExchangeList(device.get(), code, reinterpret_cast<uint8_t*>(snapshot.get()))) {
    return nullptr;
  }
  TerminateSlots(snapshot.get());
  return snapshot;
}

}  // namespace kelvane
