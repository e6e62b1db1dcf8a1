// The sealed requests of the commands that carry an authorization code.
//
// The code itself never leaves the library. Its CredentialDigest (MD5 of
// its bytes) is sealed with SM4 into the SealedDigest, and bound to the path
// and the challenge nonce by the BindingDigest (MD5 of a binding record).
//
// The builders are pure: they touch neither the device nor any module state.
// Each zero-fills the caller's request before writing its fields. The
// digests, binding record and expanded key are worked out in one scratch
// block from the heap, zero-filled when allocated and wiped before it is
// released; the key is expanded anew for every request. A builder returns
// false, leaving the request all zero, when that block cannot be allocated.
// The path must fit the path field (FitsPathField); the codes are
// NUL-terminated strings of any length.
#ifndef KELVANE_COMMANDS_SEALED_RECORDS_H
#define KELVANE_COMMANDS_SEALED_RECORDS_H

#include <stdint.h>

#include "crypto/sm4.h"
#include "wire/requests.h"

namespace kelvane {

// Sealed under the transport key shared with the driver.
bool BuildAdmissionRequest(const char* code, const char* path, int32_t nonce,
                           const uint8_t transportKey[kSm4KeyLength], AdmissionRequest* request);

// No sealed digest: the code enters only through the binding digest.
bool BuildRemovalRequest(const char* code, const char* path, int32_t nonce,
                         RemovalRequest* request);

// The new code's digest sealed under the old code's digest as the key.
bool BuildRekeyRequest(const char* oldCode, const char* newCode, const char* path, int32_t nonce,
                       RekeyRequest* request);

}  // namespace kelvane

#endif  // KELVANE_COMMANDS_SEALED_RECORDS_H
