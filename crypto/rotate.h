// The rotation both algorithms use.
#ifndef KELVANE_CRYPTO_ROTATE_H
#define KELVANE_CRYPTO_ROTATE_H

#include <stdint.h>

namespace kelvane {

// `bits` is 1 to 31.
inline uint32_t RotateLeft(uint32_t word, int bits) { return word << bits | word >> (32 - bits); }

}  // namespace kelvane

#endif  // KELVANE_CRYPTO_ROTATE_H
