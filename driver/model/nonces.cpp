#include "driver/model/nonces.h"

#include "base/bytes.h"

namespace kelvane::model {
namespace {

// Bytes drawn for one nonce: a zero byte is no nonce, a recent one is
// drawn again, a bounded number of times.
constexpr uint32_t kDraws = 16;

// Nonces a handle may draw before a sealed command spends one: drawing
// until the byte of a captured request comes round takes 128 draws on
// average.
constexpr uint8_t kUnspentDrawLimit = 8;

bool IsRecent(const ModelRecentNonces& recent, uint8_t byte) {
  for (uint8_t issued : recent.bytes) {
    if (issued == byte) return true;
  }
  return false;
}

void NoteIssued(ModelRecentNonces* recent, uint8_t byte) {
  recent->bytes[recent->next] = byte;
  recent->next = static_cast<uint8_t>((recent->next + 1) % kModelRecentNonces);
}

}  // namespace

// A request sent again soon with the same code and path (a process removed
// and admitted again, a rotation run again) would meet its earlier nonce
// one time in 255 and be refused as a replay of itself. So a nonce is
// drawn again while it is among the last kModelRecentNonces of its class;
// should every draw be recent, the last non-zero one is issued all the
// same. A replay still waits for its byte to come round, only longer.
bool IssueNonce(DriverModel* model, ModelHandleState* handle, NonceClass nonceClass,
                uint8_t* nonce) {
  if (handle->unspentDraws >= kUnspentDrawLimit) return false;
  ModelRecentNonces* recent = &model->recentNonces[IndexOf(nonceClass)];
  uint8_t chosen = 0;
  for (uint32_t draw = 0; draw < kDraws; ++draw) {
    uint8_t byte = 0;
    model->random(model->randomContext, &byte, 1);
    if (byte == 0) continue;
    chosen = byte;
    if (!IsRecent(*recent, byte)) break;
  }
  if (chosen == 0) return false;
  NoteIssued(recent, chosen);
  handle->nonces[IndexOf(nonceClass)] = chosen;
  ++handle->unspentDraws;
  *nonce = chosen;
  return true;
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
