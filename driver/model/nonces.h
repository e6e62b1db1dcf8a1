// Challenge nonces: one outstanding per handle and class, issued by a nonce
// request and spent by the next sealed command of that class on that
// handle, whatever its outcome.
#ifndef KELVANE_DRIVER_MODEL_NONCES_H
#define KELVANE_DRIVER_MODEL_NONCES_H

#include <stdint.h>

#include "driver/model/model.h"
#include "wire/nonces.h"

namespace kelvane::model {

// Draws a non-zero nonce from the host's randomness, one not issued of the
// class lately if it can, and makes it the handle's outstanding one of the
// class. False when the randomness gave only zero bytes, or when the
// handle has drawn eight nonces since a sealed command last spent one.
bool IssueNonce(DriverModel* model, ModelHandleState* handle, NonceClass nonceClass,
                uint8_t* nonce);

// Spends the class's outstanding nonce; true when there was one and the
// request's nonce field carries it.
bool SpendNonce(ModelHandleState* handle, NonceClass nonceClass,
                const uint8_t field[kNonceFieldLength]);

}  // namespace kelvane::model

#endif  // KELVANE_DRIVER_MODEL_NONCES_H
