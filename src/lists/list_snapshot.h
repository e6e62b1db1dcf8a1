// The list snapshot: the driver's list as it delivered it, 512 slots of 256
// bytes in one block from the process heap, owned by the caller of a list
// call until FreeFileList.
//
// A slot whose first byte is 0 is empty; any other slot holds an entry, its
// text ending at the slot's first NUL.
#ifndef KELVANE_LISTS_LIST_SNAPSHOT_H
#define KELVANE_LISTS_LIST_SNAPSHOT_H

#include <stdint.h>

#include <memory>

#include "src/platform/heap_buffer.h"
#include "wire/lists.h"

namespace kelvane {

inline const char* SlotAt(const char* snapshot, uint32_t slot) {
  return snapshot + slot * kSlotLength;
}
inline char* SlotAt(char* snapshot, uint32_t slot) { return snapshot + slot * kSlotLength; }

inline bool IsEntry(const char* slot) { return slot[0] != '\0'; }

struct SnapshotRelease {
  void operator()(char* snapshot) const { HeapRelease(snapshot); }
};
using SnapshotOwner = std::unique_ptr<char, SnapshotRelease>;

// Opens the control device on a handle of its own, makes the list exchange
// with `code` into a zero-filled snapshot and closes the device again. Null
// when the device does not open, no memory is left or the driver refuses
// the list. Every slot of the result holds a NUL.
SnapshotOwner FetchListSnapshot(uint32_t code);

}  // namespace kelvane

#endif  // KELVANE_LISTS_LIST_SNAPSHOT_H
