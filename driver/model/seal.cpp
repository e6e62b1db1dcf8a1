/*
 * Tells whether a sealed request was made with the right credential digest, by rebuilding the
 * record its sender hashed and comparing MD5 digests. Admission first decrypts that digest with
 * the transport key, removal takes the stored one, and a rekey uses the stored one as the key to
 * the new one. Whether the nonce is the outstanding one is not judged here; SpendNonce does that.
 */
#include "driver/model/seal.h"

#include "base/bytes.h"
#include "base/wipe.h"
#include "driver/model/path_fields.h"
#include "crypto/md5.h"

namespace kelvane::model {
namespace {

// MD5 of a whole record, compared with the digest a request carries.
template <typename Record>
bool BindsTo(const Record& record, const uint8_t binding[kDigestLength]) {
  uint8_t expected[kDigestLength];
  // Hashes the struct's raw bytes, so field order, sizes and any padding are part of the format.
  Md5Digest(&record, sizeof record, expected);
  const bool equal = EqualInConstantTime(expected, binding, kDigestLength);
  SecureWipeObject(expected);
  return equal;
}

bool BindingMatches(const uint8_t credential[kDigestLength], const uint8_t* path,
                    const uint8_t* nonce, const uint8_t binding[kDigestLength]) {
  BindingRecord record{};
  CopyBytes(record.credentialDigest, credential, kDigestLength);
  // All 256 bytes count: fields equal to SamePath but differing after the NUL give different
  // digests.
  CopyBytes(record.path, path, kPathFieldLength);
  CopyBytes(record.nonce, nonce, kNonceFieldLength);
  const bool matches = BindsTo(record, binding);
  SecureWipeObject(record);
  return matches;
}

void Decrypt(const uint8_t key[kSm4KeyLength], const uint8_t sealed[kSm4BlockLength],
             uint8_t out[kSm4BlockLength]) {
  Sm4RoundKeys roundKeys;
  Sm4ExpandKey(key, &roundKeys);
  Sm4DecryptBlock(sealed, out, &roundKeys);
  SecureWipeObject(roundKeys);
}

bool KeepWhen(bool verified, uint8_t digest[kDigestLength]) {
  // SM4 decryption cannot fail; a wrong key just yields other bytes, which must not reach the
  // caller.
  if (!verified) SecureWipe(digest, kDigestLength);
  return verified;
}

}  // namespace

bool OpenAdmission(const Sm4RoundKeys& transportKey, const AdmissionRequest& request,
                   uint8_t digest[kDigestLength]) {
  Sm4DecryptBlock(request.sealedDigest, digest, &transportKey);
  return KeepWhen(BindingMatches(digest, request.path, request.nonce, request.bindingDigest),
                  digest);
}

bool RemovalMatches(const uint8_t stored[kDigestLength], const RemovalRequest& request) {
  return BindingMatches(stored, request.path, request.nonce, request.bindingDigest);
}

bool OpenRekey(const uint8_t stored[kDigestLength], const RekeyRequest& request,
               uint8_t newDigest[kDigestLength]) {
  // Written before `stored` is copied below, so the two must not overlap.
  Decrypt(stored, request.sealedDigest, newDigest);
  RekeyBindingRecord record{};
  CopyBytes(record.oldCredentialDigest, stored, kDigestLength);
  CopyBytes(record.newCredentialDigest, newDigest, kDigestLength);
  CopyBytes(record.path, request.path, kPathFieldLength);
  CopyBytes(record.nonce, request.nonce, kNonceFieldLength);
  const bool verified = BindsTo(record, request.bindingDigest);
  SecureWipeObject(record);
  return KeepWhen(verified, newDigest);
}

}  // namespace kelvane::model
