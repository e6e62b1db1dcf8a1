// Byte helpers for the freestanding model: no C library to lean on.
#ifndef KELVANE_DRIVER_MODEL_BYTES_H
#define KELVANE_DRIVER_MODEL_BYTES_H

#include <stdint.h>

#include "src/channel/protocol.h"

namespace kelvane::model {

inline void CopyBytes(uint8_t* to, const uint8_t* from, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) to[i] = from[i];
}

inline bool AllZero(const uint8_t* bytes, uint32_t length) {
  uint8_t any = 0;
  for (uint32_t i = 0; i < length; ++i) any |= bytes[i];
  return any == 0;
}

// Compares every byte whatever the first difference, so the time taken
// tells nothing about where two digests differ.
inline bool EqualInConstantTime(const uint8_t* a, const uint8_t* b, uint32_t length) {
  uint8_t difference = 0;
  for (uint32_t i = 0; i < length; ++i) difference |= static_cast<uint8_t>(a[i] ^ b[i]);
  return difference == 0;
}

// The number of bytes before the field's first NUL; kPathFieldLength when
// the field holds none.
inline uint32_t PathLength(const uint8_t field[kPathFieldLength]) {
  uint32_t length = 0;
  while (length < kPathFieldLength && field[length] != 0) ++length;
  return length;
}

inline bool HasNul(const uint8_t field[kPathFieldLength]) {
  return PathLength(field) < kPathFieldLength;
}

// Two NUL-terminated path fields name the same path, byte for byte.
inline bool SamePath(const uint8_t a[kPathFieldLength], const uint8_t b[kPathFieldLength]) {
  for (uint32_t i = 0; i < kPathFieldLength; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

}  // namespace kelvane::model

#endif  // KELVANE_DRIVER_MODEL_BYTES_H
