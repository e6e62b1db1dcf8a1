// The 256-byte path field that every request carries.
#ifndef KELVANE_COMMANDS_PATH_FIELD_H
#define KELVANE_COMMANDS_PATH_FIELD_H

#include <stdint.h>

#include "wire/requests.h"

namespace kelvane {

// A path fits when it is not null and has at most 255 bytes, so that a NUL
// ends it inside the field. Reads at most 256 bytes of it.
inline bool FitsPathField(const char* path) {
  if (path == nullptr) return false;
  for (uint32_t i = 0; i < kPathFieldLength; ++i) {
    if (path[i] == '\0') return true;
  }
  return false;
}

// Copies a path that fits into a zero-filled field, byte for byte.
inline void CopyPath(const char* path, uint8_t field[kPathFieldLength]) {
  for (uint32_t i = 0; path[i] != '\0'; ++i) field[i] = static_cast<uint8_t>(path[i]);
}

}  // namespace kelvane

#endif  // KELVANE_COMMANDS_PATH_FIELD_H
