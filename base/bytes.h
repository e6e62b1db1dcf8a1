// Byte helpers for freestanding code (the crypto, the driver model): no C
// library to lean on.
#ifndef KELVANE_BASE_BYTES_H
#define KELVANE_BASE_BYTES_H

#include <stddef.h>
#include <stdint.h>

namespace kelvane {

// The compiler's memcpy, which every environment supplies, the kernel
// included: a whole list is copied at its speed, not byte by byte. Nothing
// to copy may come with a null pointer, which memcpy may not be given.
inline void CopyBytes(uint8_t* to, const uint8_t* from, size_t length) {
  if (length != 0) __builtin_memcpy(to, from, length);
}

// Eight bytes a step (a fixed-length memcpy is one load), then the rest.
inline bool AllZero(const uint8_t* bytes, size_t length) {
  uint64_t any = 0;
  for (; length >= 8; bytes += 8, length -= 8) {
    uint64_t word;
    __builtin_memcpy(&word, bytes, sizeof word);
    any |= word;
  }
  for (; length > 0; ++bytes, --length) any |= *bytes;
  return any == 0;
}

// Compares every byte whatever the first difference, so the time taken
// tells nothing about where two digests differ.
inline bool EqualInConstantTime(const uint8_t* a, const uint8_t* b, size_t length) {
  uint8_t difference = 0;
  for (size_t i = 0; i < length; ++i) difference |= static_cast<uint8_t>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace kelvane

#endif  // KELVANE_BASE_BYTES_H
