#include "driver/model/entries.h"

#include "base/bytes.h"
#include "base/wipe.h"
#include "driver/model/path_fields.h"
#include "driver/model/wrong_codes.h"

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

void NoteChange(DriverModel* model, const ModelEntry* entry, ModelAction action) {
  const uint32_t slot = SlotOf(*model, entry);
  model->changedSlot = slot;
  model->changedRow = kNoModelRow;
  ++model->revision;
  ForgetWrongCodes(model, slot);
  ModelChangeNote& note = model->changed;
  note.action = action;
  note.list = static_cast<ListKind>(slot / kSlotCount);
  CopyBytes(note.path, entry->path, kPathFieldLength);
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
