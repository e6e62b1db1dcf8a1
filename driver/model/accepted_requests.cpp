#include "driver/model/accepted_requests.h"

#include "base/bytes.h"
#include "base/wipe.h"
#include "crypto/md5.h"

namespace kelvane::model {

bool AcceptedBefore(ModelAccepted* accepted, const void* request, uint32_t length) {
  uint8_t digest[kDigestLength];
  Md5Digest(request, length, digest);
  bool seen = false;
  for (const auto& record : accepted->digests) {
    seen = EqualInConstantTime(record, digest, kDigestLength) || seen;
  }
  if (!seen) {
    CopyBytes(accepted->digests[accepted->next], digest, kDigestLength);
    accepted->next = (accepted->next + 1) % kModelAcceptedRecords;
  }
  SecureWipeObject(digest);
  return seen;
}

}  // namespace kelvane::model
