// Challenge nonces: one byte that the driver issues per class, fetched over
// the current device right before the sealed command that sends it back.
#ifndef KELVANE_CHANNEL_NONCE_H
#define KELVANE_CHANNEL_NONCE_H

#include <stdint.h>

#include "wire/nonces.h"

namespace kelvane {

// The selector string that names a class, e.g. "addrandstart".
const char* NonceSelector(NonceClass nonceClass);

// The value of the nonce last fetched for a class; 0 until the first fetch.
int32_t StoredNonce(NonceClass nonceClass);

// Opens the control device into the current device handle and fetches the
// nonce of the class whose selector equals `selector`, ignoring ASCII case.
//
// 1: the nonce is stored and the device stays open for the caller, who
// sends its request over it and closes it. 0: no device is left open and
// the stored nonce keeps its value. That happens when the selector names no
// class (the device is then not opened), the device does not open, the
// nonce request fails, or the driver answers the byte 0, which is no nonce:
// the fetch then does not ask again, it closes the device and fails.
int FetchNonce(const char* selector);

}  // namespace kelvane

#endif  // KELVANE_CHANNEL_NONCE_H
