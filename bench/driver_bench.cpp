// The stand-in driver: requests through the model in-process, and the round
// trip of one request through the posix platform's device socket to a real
// kelvaned (no settle delay: that is the library's, not the exchange's).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "driver/model/model.h"
#include "src/commands/sealed_records.h"
#include "src/platform/posix/device_socket.h"
#include "src/platform/posix/files.h"
#include "tests/support/daemon_process.h"
#include "tests/support/scripted_random.h"
#include "transport_key.h"
#include "wire/control_codes.h"

namespace kelvane {
namespace {

constexpr char kPath[] = "C:\\Data\\Plans";

class Model {
 public:
  Model() : model_(new DriverModel()) {
    ModelInit(model_.get(), kTransportKey, &testing::ScriptedRandom::Draw, &random_);
    handle_ = ModelOpen(model_.get());
  }
  ~Model() { ModelWipe(model_.get()); }

  uint8_t Nonce(uint32_t code) {
    uint8_t nonce = 0;
    Control(code, nullptr, 0, &nonce, kNonceLength);
    return nonce;
  }

  void Control(uint32_t code, const void* in, uint32_t inLength, void* out, uint32_t outLength) {
    uint32_t returned = 0;
    if (!ModelControl(model_.get(), handle_, code, static_cast<const uint8_t*>(in), inLength,
                      static_cast<uint8_t*>(out), outLength, &returned)) {
      abort();
    }
  }

 private:
  testing::ScriptedRandom random_;
  std::unique_ptr<DriverModel> model_;
  uint32_t handle_;
};

// The counter behind the randomness gives the nonces 1 to 255 in turn: the
// requests for each are built beforehand, so only the model is measured.
struct SealedRequests {
  SealedRequests() {
    for (int nonce = 1; nonce <= 0xFF; ++nonce) {
      BuildAdmissionRequest("code", kPath, static_cast<int8_t>(nonce), kTransportKey,
                            &admissions[nonce]);
      BuildRemovalRequest("code", kPath, static_cast<int8_t>(nonce), &removals[nonce]);
    }
  }
  std::array<AdmissionRequest, 256> admissions;
  std::array<RemovalRequest, 256> removals;
};

// Four requests an iteration: the nonce and the admission of an object,
// the nonce and its removal.
void ModelSealedRequests(benchmark::State& state) {
  static const SealedRequests requests;
  Model model;
  char reply[kReplyLength];
  for (auto _ : state) {
    const uint8_t add = model.Nonce(code::kNonceAdd);
    model.Control(code::kAddObject, &requests.admissions[add], sizeof(AdmissionRequest), reply,
                  kReplyLength);
    const uint8_t obj = model.Nonce(code::kNonceObj);
    model.Control(code::kDeleteObject, &requests.removals[obj], sizeof(RemovalRequest), reply,
                  kReplyLength);
    benchmark::DoNotOptimize(reply);
  }
  state.SetItemsProcessed(4 * state.iterations());
}
BENCHMARK(ModelSealedRequests);

void ModelNonceRequests(benchmark::State& state) {
  Model model;
  for (auto _ : state) benchmark::DoNotOptimize(model.Nonce(code::kNonceAdd));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ModelNonceRequests);

// A list request on a full list: 128 KiB written.
void ModelListOfFiveHundredTwelve(benchmark::State& state) {
  Model model;
  for (uint32_t n = 0; n < kSlotCount; ++n) {
    PathRequest request{};
    request.path[0] = 'D';
    request.path[1] = static_cast<uint8_t>('0' + n / 100);
    request.path[2] = static_cast<uint8_t>('0' + n / 10 % 10);
    request.path[3] = static_cast<uint8_t>('0' + n % 10);
    char reply[kReplyLength];
    model.Control(code::kAddNoCtrl, &request, sizeof request, reply, kReplyLength);
  }
  std::vector<uint8_t> snapshot(kSnapshotLength);
  for (auto _ : state) {
    model.Control(code::kListNoCtrl, nullptr, 0, snapshot.data(), kSnapshotLength);
    benchmark::DoNotOptimize(snapshot.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ModelListOfFiveHundredTwelve);

// kelvaned on a temporary root for the length of one benchmark.
class Daemon {
 public:
  Daemon() {
    char name[] = "/tmp/kelvane-bench-XXXXXX";
    folder_ = mkdtemp(name);
    const std::filesystem::path root = folder_ / "root";
    socket_ = root / "dev" / "Kelvane";
    pid_ = testing::SpawnDaemon(KELVANED_PATH, root, folder_ / "kelvaned.log");
    int ended = -1;
    if (!testing::AwaitDaemon(pid_, socket_, &ended)) abort();
  }
  ~Daemon() {
    kill(pid_, SIGTERM);
    testing::ReapDaemon(pid_);
    std::filesystem::remove_all(folder_);
  }
  const std::filesystem::path& socket() const { return socket_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path socket_;
  pid_t pid_;
};

void SocketNonceRoundTrip(benchmark::State& state) {
  const Daemon daemon;
  const HANDLE device = posix::ConnectDevice(daemon.socket());
  if (device == INVALID_HANDLE_VALUE) abort();
  for (auto _ : state) {
    uint8_t nonce = 0;
    DWORD returned = 0;
    if (!posix::ExchangeFrame(device, code::kNonceAdd, nullptr, 0, &nonce, 1, &returned)) abort();
    benchmark::DoNotOptimize(nonce);
  }
  host::CloseFile(device);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SocketNonceRoundTrip)->UseRealTime();

// The list: the largest answer, 128 KiB through the socket.
void SocketListRoundTrip(benchmark::State& state) {
  const Daemon daemon;
  const HANDLE device = posix::ConnectDevice(daemon.socket());
  if (device == INVALID_HANDLE_VALUE) abort();
  std::vector<uint8_t> snapshot(kSnapshotLength);
  for (auto _ : state) {
    DWORD returned = 0;
    if (!posix::ExchangeFrame(device, code::kListObjects, nullptr, 0, snapshot.data(),
                              kSnapshotLength, &returned)) {
      abort();
    }
  }
  host::CloseFile(device);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SocketListRoundTrip)->UseRealTime();

}  // namespace
}  // namespace kelvane
