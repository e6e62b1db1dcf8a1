// MD5 throughput on 16 KiB buffers and on the two record sizes the sealed
// requests hash, 276 and 292 bytes.
#include <benchmark/benchmark.h>

#include <vector>

#include "crypto/md5.h"
#include "bench/primitives.h"

namespace kelvane::bench {
namespace {

void Md5(benchmark::State& state, const Primitives& primitives) {
  const std::vector<uint8_t> data(static_cast<size_t>(state.range(0)), 0xa5);
  uint8_t digest[kMd5DigestLength];
  for (auto _ : state) {
    primitives.md5(data.data(), static_cast<uint32_t>(data.size()), digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK_CAPTURE(Md5, kelvane, kKelvane)->Arg(16384)->Arg(276)->Arg(292);
BENCHMARK_CAPTURE(Md5, openssl, kOpenSsl)->Arg(16384)->Arg(276)->Arg(292);

}  // namespace
}  // namespace kelvane::bench
