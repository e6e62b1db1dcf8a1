// The sealed requests the driver has accepted, by digest, in a bounded
// ring: a request captured on the way is refused when its one-byte nonce
// comes round again on some handle.
#ifndef KELVANE_DRIVER_MODEL_ACCEPTED_REQUESTS_H
#define KELVANE_DRIVER_MODEL_ACCEPTED_REQUESTS_H

#include <stdint.h>

#include "driver/model/model.h"

namespace kelvane::model {

// True when the same request bytes were accepted before, among the last
// kModelAcceptedRecords; otherwise records them, in place of the oldest.
bool AcceptedBefore(ModelAccepted* accepted, const void* request, uint32_t length);

}  // namespace kelvane::model

#endif  // KELVANE_DRIVER_MODEL_ACCEPTED_REQUESTS_H
