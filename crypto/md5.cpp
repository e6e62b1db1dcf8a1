// MD5 as RFC 1321 defines it: little-endian words, four rounds of sixteen
// steps per 64-byte block, padding to 56 bytes modulo 64 and a 64-bit bit
// count.
#include "crypto/md5.h"

#include "base/byte_order.h"
#include "base/bytes.h"
#include "base/wipe.h"
#include "crypto/rotate.h"

namespace kelvane {
namespace {

// RFC 1321, 3.4: T[i], the integer part of 2^32 * |sin i| for i = 1 ... 64.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// RFC 1321, 3.4: the rotation of each step, repeating every four steps.
constexpr int kRotation[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// RFC 1321, 3.4: the message word that step i (0 ... 63) takes.
constexpr int MessageWord(int i) {
  switch (i / 16) {
    case 0:
      return i;
    case 1:
      return (1 + 5 * i) % 16;
    case 2:
      return (5 + 3 * i) % 16;
    default:
      return 7 * i % 16;
  }
}

// RFC 1321, 3.4: the auxiliary functions, one per round,
//   F = XY v not(X) Z, G = XZ v Y not(Z), H = X xor Y xor Z, I = Y xor (X v not(Z)),
// in forms that leave fewer operations waiting for X, the word just computed.
// The two terms of G share no bit, so adding them is their union.
inline uint32_t Mix(int round, uint32_t x, uint32_t y, uint32_t z) {
  switch (round) {
    case 0:
      return z ^ (x & (y ^ z));
    case 1:
      return (x & z) + (y & ~z);
    case 2:
      return x ^ y ^ z;
    default:
      return y ^ (x | ~z);
  }
}

// RFC 1321, 3.1: the pad, a one bit and then zeros.
constexpr uint8_t kPad[64] = {0x80};

uint32_t BufferedBytes(const Md5Context* context) { return context->count[0] >> 3 & 63; }

}  // namespace

void Md5Init(Md5Context* context) {
  context->state[0] = 0x67452301;
  context->state[1] = 0xefcdab89;
  context->state[2] = 0x98badcfe;
  context->state[3] = 0x10325476;
  context->count[0] = 0;
  context->count[1] = 0;
}

void Md5Transform(uint32_t state[4], const uint8_t block[64]) {
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  // Fully unrolled, every step's constants are known when it is compiled.
#pragma GCC unroll 64
  for (int i = 0; i < 64; ++i) {
    const int round = i / 16;
    const uint32_t sum =
        a + kSine[i] + LoadLittleEndian32(block + 4 * MessageWord(i)) + Mix(round, b, c, d);
    a = d;
    d = c;
    c = b;
    b += RotateLeft(sum, kRotation[round][i % 4]);
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

void Md5Update(Md5Context* context, const void* data, uint32_t length) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  uint32_t index = BufferedBytes(context);

  const uint32_t bits = length << 3;
  context->count[0] += bits;
  if (context->count[0] < bits) ++context->count[1];
  context->count[1] += length >> 29;

  uint32_t taken = 0;
  const uint32_t room = 64 - index;
  if (length >= room) {
    CopyBytes(context->buffer + index, bytes, room);
    Md5Transform(context->state, context->buffer);
    for (taken = room; length - taken >= 64; taken += 64) {
      Md5Transform(context->state, bytes + taken);
    }
    index = 0;
  }
  CopyBytes(context->buffer + index, bytes + taken, length - taken);
}

void Md5Final(uint8_t digest[kMd5DigestLength], Md5Context* context) {
  uint8_t lengthBytes[8];
  StoreLittleEndian32(context->count[0], lengthBytes);
  StoreLittleEndian32(context->count[1], lengthBytes + 4);

  const uint32_t index = BufferedBytes(context);
  Md5Update(context, kPad, index < 56 ? 56 - index : 120 - index);
  Md5Update(context, lengthBytes, sizeof lengthBytes);

  for (int i = 0; i < 4; ++i) StoreLittleEndian32(context->state[i], digest + 4 * i);
  SecureWipeObject(*context);
}

void Md5Digest(const void* data, uint32_t length, uint8_t digest[kMd5DigestLength]) {
  Md5Context context;
  Md5Init(&context);
  Md5Update(&context, data, length);
  Md5Final(digest, &context);
}

}  // namespace kelvane
