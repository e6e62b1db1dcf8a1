// The record of accepted sealed requests (ModelAccepted): looked up before
// a sealed command changes the lists, written once it has.
#ifndef KELVANE_DRIVER_MODEL_ACCEPTED_REQUESTS_H
#define KELVANE_DRIVER_MODEL_ACCEPTED_REQUESTS_H

#include <stdint.h>

#include "driver/model/model.h"

namespace kelvane::model {

// Names the row of the requests made under `digest` on `path` of `list`.
struct RowKey {
  uint8_t bytes[kModelMarkLength];
};
RowKey KeyOf(ListKind list, const uint8_t* path, const uint8_t digest[kDigestLength]);

// True when the same request bytes were accepted before under that key.
bool AcceptedBefore(const ModelAccepted& accepted, const RowKey& key, const void* request,
                    uint32_t length);

// Records the request in its key's row (claiming one when it has none)
// for the change the model has just made in `slot`, and makes the slot
// pin `pinned`'s row, or none. The row written becomes the model's changed
// row.
void RecordAccepted(DriverModel* model, uint32_t slot, const RowKey& key, const void* request,
                    uint32_t length, const RowKey* pinned);

}  // namespace kelvane::model

#endif  // KELVANE_DRIVER_MODEL_ACCEPTED_REQUESTS_H
