// Reproducible pseudo-random bytes for property and differential tests.
#ifndef KELVANE_TESTS_CRYPTO_RANDOM_BYTES_H
#define KELVANE_TESTS_CRYPTO_RANDOM_BYTES_H

#include <stdint.h>

#include <random>
#include <vector>

namespace kelvane::testing {

inline std::vector<uint8_t> RandomBytes(std::mt19937& random, size_t length) {
  std::vector<uint8_t> bytes(length);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_CRYPTO_RANDOM_BYTES_H
