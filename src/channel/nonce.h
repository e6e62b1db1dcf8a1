// Challenge nonces: one byte that the driver issues per class, fetched over
// a command's device session right before the sealed request that sends
// it back.
#ifndef KELVANE_CHANNEL_NONCE_H
#define KELVANE_CHANNEL_NONCE_H

#include <stdint.h>

#include "src/channel/device.h"
#include "wire/nonces.h"

namespace kelvane {

// The value of the nonce last fetched for a class; 0 until the first fetch.
int32_t StoredNonce(NonceClass nonceClass);

// Fetches the nonce of `nonceClass` over `device`, which is open.
//
// 1: the nonce is stored, for the request the caller then sends over the
// same session. 0: the stored nonce keeps its value, and the caller sends
// nothing. That happens when the nonce request fails or the driver answers
// the byte 0, which is no nonce: the fetch does not ask again.
int FetchNonce(const DeviceSession& device, NonceClass nonceClass);

}  // namespace kelvane

#endif  // KELVANE_CHANNEL_NONCE_H
