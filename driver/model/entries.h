// The entries of one list: 512 slots, each free or holding a path and,
// for entries under an authorization code, its credential digest.
#ifndef KELVANE_DRIVER_MODEL_ENTRIES_H
#define KELVANE_DRIVER_MODEL_ENTRIES_H

#include <stdint.h>

#include "driver/model/model.h"

namespace kelvane::model {

// The entry holding `path` (a NUL-terminated field), or null.
ModelEntry* FindEntry(ModelList* list, const uint8_t* path);
// The first free slot, or null when the list is full.
ModelEntry* FreeSlot(ModelList* list);
// Fills a free slot: the path up to its NUL, zero behind it.
void StoreEntry(ModelEntry* entry, const uint8_t* path, const uint8_t digest[kDigestLength]);
// Frees a slot and wipes its digest.
void EraseEntry(ModelEntry* entry);
// Counts a change of the lists that is to write `entry`, one of the
// model's, and notes what it does while the entry still holds its path.
// The slot's wrong codes are forgotten.
void NoteChange(DriverModel* model, const ModelEntry* entry, ModelAction action);

// The list as the library reads it: slot by slot, a free slot all zero.
void WriteSnapshot(const ModelList& list, uint8_t* out);

// An entry as StoreEntry leaves it, or an all-zero free slot; entries of a
// list without digests have an all-zero digest.
bool IsWellFormed(const ModelEntry& entry, bool hasDigest);

}  // namespace kelvane::model

#endif  // KELVANE_DRIVER_MODEL_ENTRIES_H
