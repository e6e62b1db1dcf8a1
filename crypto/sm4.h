// SM4 block cipher (GB/T 32907-2016), single blocks. Freestanding and
// constant-flow: no branch and no memory index depends on key or data.
#ifndef KELVANE_CRYPTO_SM4_H
#define KELVANE_CRYPTO_SM4_H

#include <stdint.h>

namespace kelvane {

inline constexpr uint32_t kSm4KeyLength = 16;
inline constexpr uint32_t kSm4BlockLength = 16;

struct Sm4RoundKeys {
  uint32_t rk[32];  // in the order encryption uses them
};

void Sm4ExpandKey(const uint8_t key[kSm4KeyLength], Sm4RoundKeys* roundKeys);
// `out` may be `in`: the whole block is read before any byte is written.
void Sm4EncryptBlock(const uint8_t in[kSm4BlockLength], uint8_t out[kSm4BlockLength],
                     const Sm4RoundKeys* roundKeys);
void Sm4DecryptBlock(const uint8_t in[kSm4BlockLength], uint8_t out[kSm4BlockLength],
                     const Sm4RoundKeys* roundKeys);

}  // namespace kelvane

#endif  // KELVANE_CRYPTO_SM4_H
