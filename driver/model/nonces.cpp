#include "driver/model/nonces.h"

#include "base/bytes.h"

namespace kelvane::model {
namespace {

// A zero byte is no nonce; draw again, a bounded number of times.
constexpr uint32_t kDraws = 16;

// Nonces a handle may draw before a sealed command spends one: drawing
// until the byte of a captured request comes round takes 128 draws on
// average.
constexpr uint8_t kUnspentDrawLimit = 8;

}  // namespace

bool IssueNonce(const DriverModel& model, ModelHandleState* handle, NonceClass nonceClass,
                uint8_t* nonce) {
  if (handle->unspentDraws >= kUnspentDrawLimit) return false;
  for (uint32_t draw = 0; draw < kDraws; ++draw) {
    uint8_t byte = 0;
    model.random(model.randomContext, &byte, 1);
    if (byte != 0) {
      handle->nonces[IndexOf(nonceClass)] = byte;
      ++handle->unspentDraws;
      *nonce = byte;
      return true;
    }
  }
  return false;
}

bool SpendNonce(ModelHandleState* handle, NonceClass nonceClass,
                const uint8_t field[kNonceFieldLength]) {
  const uint8_t issued = handle->nonces[IndexOf(nonceClass)];
  handle->nonces[IndexOf(nonceClass)] = 0;
  handle->unspentDraws = 0;
  uint8_t expected[kNonceFieldLength];
  StoreNonceField(NonceValue(issued), expected);
  return issued != 0 && EqualInConstantTime(expected, field, kNonceFieldLength);
}

}  // namespace kelvane::model
