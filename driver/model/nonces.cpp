#include "driver/model/nonces.h"

#include "base/bytes.h"

namespace kelvane::model {
namespace {

// A zero byte is no nonce; draw again, a bounded number of times.
constexpr uint32_t kDraws = 16;

}  // namespace

bool IssueNonce(const DriverModel& model, ModelHandleState* handle, NonceClass nonceClass,
                uint8_t* nonce) {
  for (uint32_t draw = 0; draw < kDraws; ++draw) {
    uint8_t byte = 0;
    model.random(model.randomContext, &byte, 1);
    if (byte != 0) {
      handle->nonces[IndexOf(nonceClass)] = byte;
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
  uint8_t expected[kNonceFieldLength];
  StoreNonceField(NonceValue(issued), expected);
  return issued != 0 && EqualInConstantTime(expected, field, kNonceFieldLength);
}

}  // namespace kelvane::model
