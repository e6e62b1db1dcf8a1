/*
 * Adapts each implementation to the signatures of the two tables, so that a benchmark chooses one
 * by the table it is given.
 */
#include "bench/primitives.h"

#include "base/wipe.h"
#include "crypto/md5.h"
#include "crypto/sm4.h"
#include "tests/support/openssl_reference.h"

namespace kelvane::bench {
namespace {

// The round keys are wiped, as the library wipes every key schedule.
void KelvaneSm4(const uint8_t* key, const uint8_t* in, uint8_t* out) {
  Sm4RoundKeys roundKeys;
  Sm4ExpandKey(key, &roundKeys);
  Sm4EncryptBlock(in, out, &roundKeys);
  SecureWipeObject(roundKeys);
}

void OpenSslMd5(const void* data, uint32_t length, uint8_t* digest) {
  // Static, so that only the first call pays for constructing the reference.
  static testing::OpenSslMd5 reference;
  reference.Digest(data, length, digest);
}

void OpenSslSm4(const uint8_t* key, const uint8_t* in, uint8_t* out) {
  static testing::OpenSslSm4 reference;
  reference.Encrypt(key, in, out);
}

}  // namespace

// Md5Digest has the table's signature already and needs no wrapper.
const Primitives kKelvane = {Md5Digest, KelvaneSm4};
const Primitives kOpenSsl = {OpenSslMd5, OpenSslSm4};

}  // namespace kelvane::bench
