#include "driver/model/accepted_requests.h"

#include "base/bytes.h"
#include "base/wipe.h"
#include "crypto/md5.h"
#include "driver/model/path_fields.h"

namespace kelvane::model {
namespace {

static_assert(kModelAcceptedRows > kModelSlots, "a row is left when every slot pins one");

// The start of the MD5 of the request's bytes.
void MarkOf(const void* request, uint32_t length, uint8_t mark[kModelMarkLength]) {
  uint8_t digest[kDigestLength];
  Md5Digest(request, length, digest);
  CopyBytes(mark, digest, kModelMarkLength);
  SecureWipeObject(digest);
}

// The used row of the key, or kNoModelRow.
uint32_t FindRow(const ModelAccepted& accepted, const RowKey& key) {
  for (uint32_t i = 0; i < kModelAcceptedRows; ++i) {
    const ModelAcceptedRow& row = accepted.rows[i];
    // A free row is skipped by its zero lastUse, so its leftover key bytes can't match.
    if (row.lastUse != 0 && EqualInConstantTime(row.key, key.bytes, kModelMarkLength)) return i;
  }
  return kNoModelRow;
}

// A free row, or else the one used least recently that no slot pins.
uint32_t ClaimRow(ModelAccepted* accepted) {
  // One bit a row, so kModelAcceptedRows must be a multiple of 8. Slots store row + 1, with 0 for
  // no pin: a stored 10 is row 9, bit 1 of byte 1.
  uint8_t pinned[kModelAcceptedRows / 8] = {};
  for (const uint32_t row : accepted->rowOfSlot) {
    if (row != 0) pinned[(row - 1) / 8] |= static_cast<uint8_t>(1u << ((row - 1) % 8));
  }
  uint32_t oldest = kNoModelRow;
  for (uint32_t i = 0; i < kModelAcceptedRows; ++i) {
    const ModelAcceptedRow& row = accepted->rows[i];
    if ((pinned[i / 8] >> (i % 8)) & 1) continue;
    if (row.lastUse == 0) return i;
    if (oldest == kNoModelRow || row.lastUse < accepted->rows[oldest].lastUse) oldest = i;
  }
  // Wiping also clears next and the old marks, which would otherwise count as accepted under the
  // new key.
  SecureWipeObject(accepted->rows[oldest]);
  return oldest;
}

// The used rows numbered anew by age, 1 for the oldest, and the clock set
// to the newest: their order is all that counts. Each turn numbers the
// oldest row not numbered yet (the first of them when an image holds two
// of one clock), marking it in the high bit of its next request, which
// counts below kModelRowRequests. Quadratic in the rows, and once in 2^32
// recorded requests.
void Renumber(ModelAccepted* accepted) {
  constexpr uint32_t kNumbered = 0x80000000;
  uint32_t numbered = 0;
  for (;; ++numbered) {
    ModelAcceptedRow* oldest = nullptr;
    for (ModelAcceptedRow& row : accepted->rows) {
      if (row.lastUse == 0 || (row.next & kNumbered) != 0) continue;
      if (oldest == nullptr || row.lastUse < oldest->lastUse) oldest = &row;
    }
    if (oldest == nullptr) break;
    oldest->lastUse = numbered + 1;
    oldest->next |= kNumbered;
  }
  for (ModelAcceptedRow& row : accepted->rows) row.next &= ~kNumbered;
  accepted->clock = numbered;
}

}  // namespace

RowKey KeyOf(ListKind list, const uint8_t* path, const uint8_t digest[kDigestLength]) {
  Md5Context context;
  Md5Init(&context);
  const uint8_t kind = static_cast<uint8_t>(IndexOf(list));
  Md5Update(&context, &kind, 1);
  Md5Update(&context, path, PathLength(path) + 1);
  Md5Update(&context, digest, kDigestLength);
  uint8_t whole[kDigestLength];
  Md5Final(whole, &context);
  RowKey key;
  CopyBytes(key.bytes, whole, kModelMarkLength);
  SecureWipeObject(whole);
  SecureWipeObject(context);
  return key;
}

bool AcceptedBefore(const ModelAccepted& accepted, const RowKey& key, const void* request,
                    uint32_t length) {
  const uint32_t found = FindRow(accepted, key);
  if (found == kNoModelRow) return false;
  uint8_t mark[kModelMarkLength];
  MarkOf(request, length, mark);
  bool seen = false;
  for (const auto& recorded : accepted.rows[found].requests) {
    // The comparison stands before seen, so a match doesn't cut the loop short.
    seen = EqualInConstantTime(recorded, mark, kModelMarkLength) || seen;
  }
  return seen;
}

void RecordAccepted(DriverModel* model, uint32_t slot, const RowKey& key, const void* request,
                    uint32_t length, const RowKey* pinned) {
  ModelAccepted& accepted = model->accepted;
  accepted.rowOfSlot[slot] = 0;
  uint32_t found = FindRow(accepted, key);
  if (found == kNoModelRow) {
    found = ClaimRow(&accepted);
    CopyBytes(accepted.rows[found].key, key.bytes, kModelMarkLength);
  }
  ModelAcceptedRow& row = accepted.rows[found];
  MarkOf(request, length, row.requests[row.next]);
  row.next = (row.next + 1) % kModelRowRequests;
  const bool renumbered = accepted.clock == kModelLastClock;
  if (renumbered) Renumber(&accepted);
  row.lastUse = ++accepted.clock;
  if (pinned != nullptr) {
    const uint32_t pin = FindRow(accepted, *pinned);
    accepted.rowOfSlot[slot] = pin == kNoModelRow ? 0 : pin + 1;
  }
  model->changedRow = renumbered ? kModelAllRows : found;
}

}  // namespace kelvane::model
