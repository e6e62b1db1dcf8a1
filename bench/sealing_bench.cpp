// The sealing of one admission request: the MD5 digest of the
// authorization code, its SM4 encryption and the MD5 binding digest over
// the 276-byte record of digest, path and nonce.
#include <benchmark/benchmark.h>

#include <cstring>

#include "crypto/wipe.h"
#include "primitives.h"

namespace kelvane::bench {
namespace {

constexpr uint32_t kPathField = 256;
constexpr uint32_t kRecordLength = 16 + kPathField + 4;
constexpr uint32_t kRequestLength = kRecordLength + 16;

// The request's first 276 bytes are the record's, with the sealed digest in
// place of the credential digest.
void Seal(const Primitives& primitives, const uint8_t* key, const char* code, const char* path,
          int32_t nonce, uint8_t* request) {
  uint8_t record[kRecordLength] = {};
  primitives.md5(code, static_cast<uint32_t>(std::strlen(code)), record);
  std::memcpy(record + 16, path, std::strlen(path));
  for (int i = 0; i < 4; ++i) {
    record[16 + kPathField + i] = static_cast<uint8_t>(static_cast<uint32_t>(nonce) >> (8 * i));
  }
  primitives.sm4(key, record, request);
  std::memcpy(request + 16, record + 16, kRecordLength - 16);
  primitives.md5(record, kRecordLength, request + kRecordLength);
  SecureWipeObject(record);
}

void SealAdmissionRequest(benchmark::State& state, const Primitives& primitives) {
  const uint8_t key[16] = {0x16, 0x18, 0x03, 0x39};  // any key: the time is the same
  uint8_t request[kRequestLength];
  for (auto _ : state) {
    Seal(primitives, key, "correct horse battery staple", "C:\\Program Files\\Kelvane\\data", -123,
         request);
    benchmark::DoNotOptimize(request);
  }
}

BENCHMARK_CAPTURE(SealAdmissionRequest, kelvane, kKelvane);
BENCHMARK_CAPTURE(SealAdmissionRequest, openssl, kOpenSsl);

}  // namespace
}  // namespace kelvane::bench
