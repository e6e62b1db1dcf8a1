// SM4 as GB/T 32907-2016 defines it: big-endian words, 32 rounds of the
// nonlinear substitution tau followed by a linear mix.
//
// The key and the block are secrets, so tau never indexes the S-box with
// them: it reads all 256 entries for every word and keeps the matching ones
// with masks. No branch and no address depends on key or data.
#include "crypto/sm4.h"

#include "base/byte_order.h"
#include "base/wipe.h"
#include "crypto/rotate.h"

namespace kelvane {
namespace {

// GB/T 32907-2016: the S-box.
constexpr uint8_t kSbox[256] = {
    0xd6, 0x90, 0xe9, 0xfe, 0xcc, 0xe1, 0x3d, 0xb7, 0x16, 0xb6, 0x14, 0xc2, 0x28, 0xfb, 0x2c, 0x05,
    0x2b, 0x67, 0x9a, 0x76, 0x2a, 0xbe, 0x04, 0xc3, 0xaa, 0x44, 0x13, 0x26, 0x49, 0x86, 0x06, 0x99,
    0x9c, 0x42, 0x50, 0xf4, 0x91, 0xef, 0x98, 0x7a, 0x33, 0x54, 0x0b, 0x43, 0xed, 0xcf, 0xac, 0x62,
    0xe4, 0xb3, 0x1c, 0xa9, 0xc9, 0x08, 0xe8, 0x95, 0x80, 0xdf, 0x94, 0xfa, 0x75, 0x8f, 0x3f, 0xa6,
    0x47, 0x07, 0xa7, 0xfc, 0xf3, 0x73, 0x17, 0xba, 0x83, 0x59, 0x3c, 0x19, 0xe6, 0x85, 0x4f, 0xa8,
    0x68, 0x6b, 0x81, 0xb2, 0x71, 0x64, 0xda, 0x8b, 0xf8, 0xeb, 0x0f, 0x4b, 0x70, 0x56, 0x9d, 0x35,
    0x1e, 0x24, 0x0e, 0x5e, 0x63, 0x58, 0xd1, 0xa2, 0x25, 0x22, 0x7c, 0x3b, 0x01, 0x21, 0x78, 0x87,
    0xd4, 0x00, 0x46, 0x57, 0x9f, 0xd3, 0x27, 0x52, 0x4c, 0x36, 0x02, 0xe7, 0xa0, 0xc4, 0xc8, 0x9e,
    0xea, 0xbf, 0x8a, 0xd2, 0x40, 0xc7, 0x38, 0xb5, 0xa3, 0xf7, 0xf2, 0xce, 0xf9, 0x61, 0x15, 0xa1,
    0xe0, 0xae, 0x5d, 0xa4, 0x9b, 0x34, 0x1a, 0x55, 0xad, 0x93, 0x32, 0x30, 0xf5, 0x8c, 0xb1, 0xe3,
    0x1d, 0xf6, 0xe2, 0x2e, 0x82, 0x66, 0xca, 0x60, 0xc0, 0x29, 0x23, 0xab, 0x0d, 0x53, 0x4e, 0x6f,
    0xd5, 0xdb, 0x37, 0x45, 0xde, 0xfd, 0x8e, 0x2f, 0x03, 0xff, 0x6a, 0x72, 0x6d, 0x6c, 0x5b, 0x51,
    0x8d, 0x1b, 0xaf, 0x92, 0xbb, 0xdd, 0xbc, 0x7f, 0x11, 0xd9, 0x5c, 0x41, 0x1f, 0x10, 0x5a, 0xd8,
    0x0a, 0xc1, 0x31, 0x88, 0xa5, 0xcd, 0x7b, 0xbd, 0x2d, 0x74, 0xd0, 0x12, 0xb8, 0xe5, 0xb4, 0xb0,
    0x89, 0x69, 0x97, 0x4a, 0x0c, 0x96, 0x77, 0x7e, 0x65, 0xb9, 0xf1, 0x09, 0xc5, 0x6e, 0xc6, 0x84,
    0x18, 0xf0, 0x7d, 0xec, 0x3a, 0xdc, 0x4d, 0x20, 0x79, 0xee, 0x5f, 0x3e, 0xd7, 0xcb, 0x39, 0x48,
};

// GB/T 32907-2016: the system parameter FK.
constexpr uint32_t kSystemParameter[4] = {0xa3b1bac6, 0x56aa3350, 0x677d9197, 0xb27022dc};

// GB/T 32907-2016: the fixed parameter CK[i], whose byte j (the most
// significant first) is (4i + j) * 7 mod 256.
constexpr uint32_t FixedParameter(uint32_t i) {
  uint32_t word = 0;
  for (uint32_t j = 0; j < 4; ++j) word = word << 8 | ((4 * i + j) * 7 & 0xff);
  return word;
}

constexpr uint32_t kEveryByte = 0x01010101;

// tau: the S-box on each byte of `word`, in constant flow. For every entry j
// the bytes of `word` equal to j are found without a comparison: a byte of
// word ^ j is zero exactly where it matches; adding 0x7f to its low seven
// bits sets its high bit unless they are all zero, and or-ing the byte sets
// it when its own high bit is set. A one in each matching byte then becomes
// 0xff by a shift and a subtraction, as some processors multiply in a time
// that depends on the operands.
uint32_t Substitute(uint32_t word) {
  uint32_t result = 0;
  for (uint32_t j = 0; j < 256; ++j) {
    const uint32_t difference = word ^ j * kEveryByte;
    const uint32_t differs = ((difference & 0x7f7f7f7f) + 0x7f7f7f7f) | difference;
    const uint32_t matches = ~differs >> 7 & kEveryByte;
    result |= ((matches << 8) - matches) & kSbox[j] * kEveryByte;
  }
  return result;
}

// T = L o tau, the round function of encryption.
uint32_t RoundMix(uint32_t word) {
  const uint32_t b = Substitute(word);
  return b ^ RotateLeft(b, 2) ^ RotateLeft(b, 10) ^ RotateLeft(b, 18) ^ RotateLeft(b, 24);
}

// T' = L' o tau, the round function of the key expansion.
uint32_t KeyMix(uint32_t word) {
  const uint32_t b = Substitute(word);
  return b ^ RotateLeft(b, 13) ^ RotateLeft(b, 23);
}

// The 32 rounds and the reverse transformation R. The four words live in a
// ring: round i replaces x[i % 4], the oldest, with X[i + 4]. Decryption is
// the same with the round keys taken last first.
void Crypt(const uint8_t in[kSm4BlockLength], uint8_t out[kSm4BlockLength],
           const uint32_t roundKeys[32], bool reverseKeys) {
  uint32_t x[4];
  uint32_t roundKey = 0;
  for (int i = 0; i < 4; ++i) x[i] = LoadBigEndian32(in + 4 * i);
  for (int i = 0; i < 32; ++i) {
    roundKey = roundKeys[reverseKeys ? 31 - i : i];
    x[i % 4] ^= RoundMix(x[(i + 1) % 4] ^ x[(i + 2) % 4] ^ x[(i + 3) % 4] ^ roundKey);
  }
  // x holds X[32] ... X[35]; the output is X[35], X[34], X[33], X[32].
  for (int i = 0; i < 4; ++i) StoreBigEndian32(x[3 - i], out + 4 * i);
  // The block in its last rounds, and a round key where the frame keeps one.
  SecureWipeObject(x);
  SecureWipeObject(roundKey);
}

}  // namespace

void Sm4ExpandKey(const uint8_t key[kSm4KeyLength], Sm4RoundKeys* roundKeys) {
  uint32_t k[4];
  for (int i = 0; i < 4; ++i) k[i] = LoadBigEndian32(key + 4 * i) ^ kSystemParameter[i];
  for (uint32_t i = 0; i < 32; ++i) {
    k[i % 4] ^= KeyMix(k[(i + 1) % 4] ^ k[(i + 2) % 4] ^ k[(i + 3) % 4] ^ FixedParameter(i));
    roundKeys->rk[i] = k[i % 4];
  }
  SecureWipeObject(k);  // the last four round keys
}

void Sm4EncryptBlock(const uint8_t in[kSm4BlockLength], uint8_t out[kSm4BlockLength],
                     const Sm4RoundKeys* roundKeys) {
  Crypt(in, out, roundKeys->rk, false);
}

void Sm4DecryptBlock(const uint8_t in[kSm4BlockLength], uint8_t out[kSm4BlockLength],
                     const Sm4RoundKeys* roundKeys) {
  Crypt(in, out, roundKeys->rk, true);
}

}  // namespace kelvane
