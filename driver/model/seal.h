// Opening and verifying sealed requests. Every comparison of digests runs
// in constant time, and every digest, record and key schedule made on the
// way is wiped before it goes out of scope.
#ifndef KELVANE_DRIVER_MODEL_SEAL_H
#define KELVANE_DRIVER_MODEL_SEAL_H

#include <stdint.h>

#include "crypto/sm4.h"
#include "wire/requests.h"

namespace kelvane::model {

// Decrypts the sealed digest with the transport key into `digest` and
// tells whether the request's binding digest is that of (digest, path,
// nonce). `digest` is wiped when it is not.
bool OpenAdmission(const Sm4RoundKeys& transportKey, const AdmissionRequest& request,
                   uint8_t digest[kDigestLength]);

// The removal is bound to the stored credential digest.
bool RemovalMatches(const uint8_t stored[kDigestLength], const RemovalRequest& request);

// Decrypts the sealed digest under the stored (old) digest into `newDigest`
// and tells whether the binding digest is that of (stored, newDigest, path,
// nonce): true only when the request was made with the right old code.
// `newDigest` is wiped when it is not.
bool OpenRekey(const uint8_t stored[kDigestLength], const RekeyRequest& request,
               uint8_t newDigest[kDigestLength]);

}  // namespace kelvane::model

#endif  // KELVANE_DRIVER_MODEL_SEAL_H
