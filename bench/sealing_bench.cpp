// The sealing of one admission request: the MD5 digest of the
// authorization code, its SM4 encryption and the MD5 binding digest over
// the 276-byte record of digest, path and nonce. The library's own builder
// against the same steps on OpenSSL's primitives.
#include <benchmark/benchmark.h>

#include <cstring>

#include "base/wipe.h"
#include "bench/primitives.h"
#include "src/commands/sealed_records.h"
#include "wire/control_codes.h"

namespace kelvane::bench {
namespace {

constexpr char kCode[] = "correct horse battery staple";
constexpr char kPath[] = "C:\\Program Files\\Kelvane\\data";
constexpr int32_t kNonce = -123;
constexpr uint8_t kKey[16] = {0x16, 0x18, 0x03, 0x39};  // any key: the time is the same

void SealWithOpenSsl(AdmissionRequest* request) {
  BindingRecord record = {};
  kOpenSsl.md5(kCode, sizeof kCode - 1, record.credentialDigest);
  std::memcpy(record.path, kPath, sizeof kPath - 1);
  StoreNonceField(kNonce, record.nonce);
  kOpenSsl.sm4(kKey, record.credentialDigest, request->sealedDigest);
  std::memcpy(request->path, record.path, sizeof record.path);
  std::memcpy(request->nonce, record.nonce, sizeof record.nonce);
  kOpenSsl.md5(&record, sizeof record, request->bindingDigest);
  SecureWipeObject(record);
}

void SealAdmissionRequestKelvane(benchmark::State& state) {
  AdmissionRequest request;
  for (auto _ : state) {
    if (!BuildAdmissionRequest(kCode, kPath, kNonce, kKey, &request))
      state.SkipWithError("no memory");
    benchmark::DoNotOptimize(request);
  }
}

void SealAdmissionRequestOpenSsl(benchmark::State& state) {
  AdmissionRequest request;
  for (auto _ : state) {
    SealWithOpenSsl(&request);
    benchmark::DoNotOptimize(request);
  }
}

BENCHMARK(SealAdmissionRequestKelvane)->Name("SealAdmissionRequest/kelvane");
BENCHMARK(SealAdmissionRequestOpenSsl)->Name("SealAdmissionRequest/openssl");

}  // namespace
}  // namespace kelvane::bench
