// Wiping secrets so that the compiler cannot remove it.
//
// A memset of a buffer that dies right after is a dead store that g++ and
// clang delete at -O2. Writing through a volatile pointer and then telling
// the compiler that the memory was read keeps every store. Freestanding, so
// the driver model and the kernel driver use the same function.
#ifndef KELVANE_BASE_WIPE_H
#define KELVANE_BASE_WIPE_H

#include <stddef.h>
#include <stdint.h>

namespace kelvane {

inline void SecureWipe(void* memory, size_t length) {
  volatile uint8_t* bytes = static_cast<volatile uint8_t*>(memory);
  for (size_t i = 0; i < length; ++i) bytes[i] = 0;
  __asm__ __volatile__("" : : "r"(memory) : "memory");
}

// Wipes a whole object or array.
template <typename T>
inline void SecureWipeObject(T& object) {
  SecureWipe(&object, sizeof object);
}

}  // namespace kelvane

#endif  // KELVANE_BASE_WIPE_H
