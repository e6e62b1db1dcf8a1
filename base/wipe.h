// Wiping secrets so that the compiler cannot remove it.
//
// A memset of a buffer that dies right after is a dead store that g++ and
// clang delete at -O2. Telling the compiler, right after the memset, that
// the memory is read (an empty asm with the pointer as input and a memory
// clobber, as the Linux kernel's memzero_explicit does) keeps every store,
// and leaves the compiler free to clear the buffer at the speed of memset
// rather than byte by byte. Freestanding: memset is one of the few
// functions that every environment supplies, the kernel included, so the
// driver model and the kernel driver use the same function.
#ifndef KELVANE_BASE_WIPE_H
#define KELVANE_BASE_WIPE_H

#include <stddef.h>
#include <stdint.h>

namespace kelvane {

inline void SecureWipe(void* memory, size_t length) {
  if (length == 0) return;  // memset may not be given a null pointer
  __builtin_memset(memory, 0, length);
  __asm__ __volatile__("" : : "r"(memory) : "memory");
}

// Wipes a whole object or array.
template <typename T>
inline void SecureWipeObject(T& object) {
  SecureWipe(&object, sizeof object);
}

}  // namespace kelvane

#endif  // KELVANE_BASE_WIPE_H
