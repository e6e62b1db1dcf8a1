// The digest and the cipher as the library calls them, by kelvane and by
// OpenSSL's EVP interface, behind the same signatures so that one benchmark
// body measures both.
#ifndef KELVANE_BENCH_PRIMITIVES_H
#define KELVANE_BENCH_PRIMITIVES_H

#include <stdint.h>

namespace kelvane::bench {

// MD5 of `length` bytes into 16.
using Md5Function = void (*)(const void* data, uint32_t length, uint8_t* digest);
// SM4: expands a 16-byte key and encrypts one block, `out` may be `in`.
using Sm4Function = void (*)(const uint8_t* key, const uint8_t* in, uint8_t* out);

struct Primitives {
  Md5Function md5;
  Sm4Function sm4;
};

extern const Primitives kKelvane;
extern const Primitives kOpenSsl;

}  // namespace kelvane::bench

#endif  // KELVANE_BENCH_PRIMITIVES_H
