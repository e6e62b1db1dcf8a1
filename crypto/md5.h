// MD5 message digest (RFC 1321). Freestanding: no allocation, no standard
// library beyond fixed-width integers; the caller owns the context.
#ifndef KELVANE_CRYPTO_MD5_H
#define KELVANE_CRYPTO_MD5_H

#include <stdint.h>

namespace kelvane {

inline constexpr uint32_t kMd5DigestLength = 16;

struct Md5Context {
  uint32_t state[4];   // chaining words A, B, C, D
  uint32_t count[2];   // bits taken in, modulo 2^64: low word, high word
  uint8_t buffer[64];  // the current, incomplete block
};

void Md5Init(Md5Context* context);
void Md5Update(Md5Context* context, const void* data, uint32_t length);
// Writes the digest, then clears the whole context.
void Md5Final(uint8_t digest[kMd5DigestLength], Md5Context* context);
void Md5Digest(const void* data, uint32_t length, uint8_t digest[kMd5DigestLength]);
void Md5Transform(uint32_t state[4], const uint8_t block[64]);

}  // namespace kelvane

#endif  // KELVANE_CRYPTO_MD5_H
