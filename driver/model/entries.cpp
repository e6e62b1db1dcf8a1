/*
 * Finds, fills and frees the slots of a list, where a first path byte of 0 marks a free slot.
 * Storing and erasing both wipe the slot first. NoteChange follows either one, or a digest
 * overwritten in place, to number the slot and move the revision.
 */
#include "driver/model/entries.h"

#include "base/bytes.h"
#include "base/wipe.h"
#include "driver/model/path_fields.h"

namespace kelvane::model {

ModelEntry* FindEntry(ModelList* list, const uint8_t* path) {
  for (ModelEntry& entry : list->entries) {
    // Without the first test an empty `path` would match a free slot.
    if (entry.path[0] != 0 && SamePath(entry.path, path)) return &entry;
  }
  return nullptr;
}

ModelEntry* FreeSlot(ModelList* list) {
  for (ModelEntry& entry : list->entries) {
    if (entry.path[0] == 0) return &entry;
  }
  return nullptr;
}

void StoreEntry(ModelEntry* entry, const uint8_t* path, const uint8_t digest[kDigestLength]) {
  // Supplies the zeros behind the path, as only the bytes before the NUL are copied.
  SecureWipeObject(*entry);
  CopyBytes(entry->path, path, PathLength(path));
  CopyBytes(entry->digest, digest, kDigestLength);
}

void EraseEntry(ModelEntry* entry) { SecureWipeObject(*entry); }

void NoteChange(DriverModel* model, const ModelEntry* entry) {
  const auto* first = reinterpret_cast<const uint8_t*>(model->lists);
  const auto* written = reinterpret_cast<const uint8_t*>(entry);
  // The lists lie back to back: slot 3 of the second list gives 512 + 3 = 515.
  model->changedSlot = static_cast<uint32_t>((written - first) / sizeof(ModelEntry));
  model->changedRow = kNoModelRow;
  ++model->revision;
}

void WriteSnapshot(const ModelList& list, uint8_t* out) {
  for (const ModelEntry& entry : list.entries) {
    CopyBytes(out, entry.path, kSlotLength);
    out += kSlotLength;
  }
}

bool IsWellFormed(const ModelEntry& entry, bool hasDigest) {
  const uint32_t length = PathLength(entry.path);
  if (length == kPathFieldLength) return false;
  const bool zeroBehindPath = AllZero(entry.path + length, kPathFieldLength - length);
  // A free slot, with length 0, must have a zero digest in every list.
  const bool digestAllowed = hasDigest && length > 0;
  return zeroBehindPath && (digestAllowed || AllZero(entry.digest, kDigestLength));
}

}  // namespace kelvane::model
