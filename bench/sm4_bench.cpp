// SM4 as the library uses it: a key expanded for one block.
#include <benchmark/benchmark.h>

#include "crypto/sm4.h"
#include "bench/primitives.h"

namespace kelvane::bench {
namespace {

void Sm4ExpandKeyAndEncryptBlock(benchmark::State& state, const Primitives& primitives) {
  const uint8_t key[kSm4KeyLength] = {0x31, 0x41, 0x59, 0x26};  // any key: the time is the same
  uint8_t block[kSm4BlockLength] = {0x27, 0x18, 0x28, 0x18};
  for (auto _ : state) {
    primitives.sm4(key, block, block);
    benchmark::DoNotOptimize(block);
  }
}

BENCHMARK_CAPTURE(Sm4ExpandKeyAndEncryptBlock, kelvane, kKelvane);
BENCHMARK_CAPTURE(Sm4ExpandKeyAndEncryptBlock, openssl, kOpenSsl);

}  // namespace
}  // namespace kelvane::bench
