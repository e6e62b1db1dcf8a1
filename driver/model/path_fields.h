// The 256-byte path fields of requests and entries, read without a C
// library: the model is freestanding.
#ifndef KELVANE_DRIVER_MODEL_PATH_FIELDS_H
#define KELVANE_DRIVER_MODEL_PATH_FIELDS_H

#include <stdint.h>

#include "wire/requests.h"

namespace kelvane::model {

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

// Whether the NUL-terminated field holds a control byte (0x01 to 0x1F,
// 0x7F). No Windows file name holds one, and front ends that show a path
// as it stands would let CR, LF or ESC rewrite what they show.
inline bool HoldsControlByte(const uint8_t field[kPathFieldLength]) {
  for (uint32_t i = 0; i < kPathFieldLength && field[i] != 0; ++i) {
    if (field[i] < 0x20 || field[i] == 0x7F) return true;
  }
  return false;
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

#endif  // KELVANE_DRIVER_MODEL_PATH_FIELDS_H
