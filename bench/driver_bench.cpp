// The stand-in driver: requests through the model in-process, and the round
// trip of one request through the posix platform's device socket to a real
// kelvaned (no settle delay: that is the library's, not the exchange's). A
// command of the library takes its settle delay of 1000 ms and the round
// trip of its request: a change's round trip, with the state saved on the
// disk under /tmp, is what the command takes over 1000 ms.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "driver/model/model.h"
#include "src/commands/sealed_records.h"
#include "src/platform/posix/device_socket.h"
#include "src/platform/posix/files.h"
#include "tests/support/daemon_process.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_random.h"
#include "transport_key.h"
#include "wire/control_codes.h"
#include "wire/reply_texts.h"

namespace kelvane {
namespace {

constexpr char kPath[] = "C:\\Data\\Plans";
// The model refuses a handle's ninth nonce before a sealed command spends
// one: the nonce benchmarks take a fresh handle after each eight.
constexpr int64_t kDrawsPerHandle = 8;

class Model {
 public:
  Model() : model_(new DriverModel()) {
    ModelInit(model_.get(), kTransportKey, &testing::ScriptedRandom::Draw, &random_,
              &testing::ManualClock::Read, &clock_);
    handle_ = ModelOpen(model_.get());
  }
  ~Model() { ModelWipe(model_.get()); }

  void Reopen() {
    ModelClose(model_.get(), handle_);
    handle_ = ModelOpen(model_.get());
  }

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

  // The reply to a sealed request on a fresh handle, with the nonce of
  // `nonceCode` (the next one drawn, or `scripted`) that `build` seals.
  template <typename Request, typename Build>
  std::string Sealed(uint32_t nonceCode, uint32_t code, Build build, uint8_t scripted = 0) {
    Reopen();
    if (scripted != 0) random_.Script({scripted});
    Request request;
    if (!build(static_cast<int8_t>(Nonce(nonceCode)), &request)) abort();
    char reply[kReplyLength];
    Control(code, &request, sizeof request, reply, kReplyLength);
    return reply;
  }

 private:
  testing::ScriptedRandom random_;
  testing::ManualClock clock_;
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
    const uint8_t add = model.Nonce(ioctl::kNonceAdd);
    model.Control(ioctl::kAddObject, &requests.admissions[add], sizeof(AdmissionRequest), reply,
                  kReplyLength);
    const uint8_t obj = model.Nonce(ioctl::kNonceObj);
    model.Control(ioctl::kDeleteObject, &requests.removals[obj], sizeof(RemovalRequest), reply,
                  kReplyLength);
    benchmark::DoNotOptimize(reply);
  }
  state.SetItemsProcessed(4 * state.iterations());
}
BENCHMARK(ModelSealedRequests);

void ModelNonceRequests(benchmark::State& state) {
  Model model;
  int64_t draws = 0;
  for (auto _ : state) {
    if (++draws % kDrawsPerHandle == 0) model.Reopen();
    benchmark::DoNotOptimize(model.Nonce(ioctl::kNonceAdd));
  }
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
    model.Control(ioctl::kAddNoCtrl, &request, sizeof request, reply, kReplyLength);
  }
  std::vector<uint8_t> snapshot(kSnapshotLength);
  for (auto _ : state) {
    model.Control(ioctl::kListNoCtrl, nullptr, 0, snapshot.data(), kSnapshotLength);
    benchmark::DoNotOptimize(snapshot.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ModelListOfFiveHundredTwelve);

// The fastest flush of a removed path's row from the record of accepted
// requests. The administrator's object is admitted (the admission
// captured) and removed; an attacker admits an object of its own and
// re-keys it to a fresh code again and again, each re-key claiming a row,
// until the captured admission is taken again. Counted in the model, from
// lists that hold nothing else (arg 0: the most rows to go through) and
// from lists whose every sealed slot is held but the one the replay takes
// again, each pinning its row (arg 1: the fewest). The time it takes is the count times a re-key's round trip
// through kelvaned (SocketRekeyRoundTrip).
void ModelRequestsToFlushARemovedPathsRow(benchmark::State& state) {
  constexpr uint8_t kCaptured = 0x85;
  AdmissionRequest captured;
  BuildAdmissionRequest("code", kPath, static_cast<int8_t>(kCaptured), kTransportKey, &captured);
  const auto admission = [](const char* code, const std::string& path) {
    return [=](int8_t nonce, AdmissionRequest* request) {
      return BuildAdmissionRequest(code, path.c_str(), nonce, kTransportKey, request);
    };
  };
  int64_t requests = 0;
  for (auto _ : state) {
    Model model;
    const bool held = state.range(0) != 0;
    for (uint32_t slot = 0; held && slot < kSlotCount; ++slot) {
      const std::string path = "C:\\Held\\" + std::to_string(slot);
      // Room for the attacker's object and the replayed admission.
      if (slot + 2 < kSlotCount) {
        model.Sealed<AdmissionRequest>(ioctl::kNonceAdd, ioctl::kAddObject, admission("held", path));
      }
      model.Sealed<AdmissionRequest>(ioctl::kNonceAdd, ioctl::kAddProcess, admission("held", path));
    }
    const auto replay = [&] {
      return model.Sealed<AdmissionRequest>(
          ioctl::kNonceAdd, ioctl::kAddObject,
          [&](int8_t, AdmissionRequest* request) {
            *request = captured;
            return true;
          },
          kCaptured);
    };
    const std::string added = replay();
    model.Sealed<RemovalRequest>(ioctl::kNonceObj, ioctl::kDeleteObject,
                                 [](int8_t nonce, RemovalRequest* request) {
                                   return BuildRemovalRequest("code", kPath, nonce, request);
                                 });
    model.Sealed<AdmissionRequest>(ioctl::kNonceAdd, ioctl::kAddObject,
                                   admission("own 0", "C:\\Mine"));
    requests = 1;
    for (int rekey = 0; replay() != added; ++rekey, ++requests) {
      if (rekey > static_cast<int>(kModelAcceptedRows)) {
        state.SkipWithError("the captured admission is never taken again");
        break;
      }
      const std::string from = "own " + std::to_string(rekey);
      const std::string to = "own " + std::to_string(rekey + 1);
      model.Sealed<RekeyRequest>(ioctl::kNoncePw, ioctl::kRekeyObject,
                                 [&](int8_t nonce, RekeyRequest* request) {
                                   return BuildRekeyRequest(from.c_str(), to.c_str(), "C:\\Mine",
                                                            nonce, request);
                                 });
    }
  }
  state.counters["requests"] = static_cast<double>(requests);
}
BENCHMARK(ModelRequestsToFlushARemovedPathsRow)->Arg(0)->Arg(1)->Iterations(1);

// kelvaned on a temporary root for the length of one benchmark.
class Daemon {
 public:
  explicit Daemon(const std::vector<std::string>& options = {}, const char* base = "/tmp") {
    std::string name = std::string(base) + "/kelvane-bench-XXXXXX";
    folder_ = mkdtemp(name.data());
    const std::filesystem::path root = folder_ / "root";
    socket_ = root / "dev" / kDriverName;
    pid_ = testing::SpawnDaemon(KELVANED_PATH, root, folder_ / "kelvaned.log", options);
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
  HANDLE device = INVALID_HANDLE_VALUE;
  int64_t draws = 0;
  for (auto _ : state) {
    if (draws++ % kDrawsPerHandle == 0) {
      state.PauseTiming();
      if (device != INVALID_HANDLE_VALUE) host::CloseFile(device);
      device = posix::ConnectDevice(daemon.socket());
      if (device == INVALID_HANDLE_VALUE) abort();
      state.ResumeTiming();
    }
    uint8_t nonce = 0;
    DWORD returned = 0;
    if (!posix::ExchangeFrame(device, ioctl::kNonceAdd, nullptr, 0, &nonce, 1, &returned)) abort();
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
    if (!posix::ExchangeFrame(device, ioctl::kListObjects, nullptr, 0, snapshot.data(),
                              kSnapshotLength, &returned)) {
      abort();
    }
  }
  host::CloseFile(device);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SocketListRoundTrip)->UseRealTime();

// A change through the socket, and how long its round trip took in
// milliseconds.
class ChangeClient {
 public:
  explicit ChangeClient(const std::vector<std::string>& options)
      : daemon_(options), device_(posix::ConnectDevice(daemon_.socket())) {
    if (device_ == INVALID_HANDLE_VALUE) abort();
    memcpy(request_.path, kPath, sizeof kPath);
  }
  ~ChangeClient() { host::CloseFile(device_); }

  double Change(uint32_t code) {
    const auto start = std::chrono::steady_clock::now();
    char reply[kReplyLength];
    DWORD returned = 0;
    if (!posix::ExchangeFrame(device_, code, &request_, sizeof request_, reply, kReplyLength,
                              &returned)) {
      abort();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  }

 private:
  const Daemon daemon_;
  const HANDLE device_;
  PathRequest request_{};
};

// What a change costs over the settle delay, the state kept as a journal of
// changes (folded into the state every 1024) beside the same with the state
// written whole at every change, interleaved: each iteration adds and
// removes a directory through each daemon in turn.
void SocketChangeOnDisk(benchmark::State& state) {
  ChangeClient journal({});
  ChangeClient whole({"--journal-records", "0"});
  double journalMs = 0;
  double wholeMs = 0;
  for (auto _ : state) {
    journalMs += journal.Change(ioctl::kAddNoCtrl) + journal.Change(ioctl::kDeleteNoCtrl);
    wholeMs += whole.Change(ioctl::kAddNoCtrl) + whole.Change(ioctl::kDeleteNoCtrl);
  }
  const double changes = 2.0 * static_cast<double>(state.iterations());
  state.counters["journal_ms_over_1000"] = journalMs / changes;
  state.counters["whole_state_ms_over_1000"] = wholeMs / changes;
  state.SetItemsProcessed(4 * state.iterations());
}
BENCHMARK(SocketChangeOnDisk)->UseRealTime();

// A re-key of one's own object on one connection: its nonce and its
// request, the state saved on the disk under /tmp (arg 0) or on the RAM
// disk /dev/shm (arg 1), as an attacker flushing a row makes them.
void SocketRekeyRoundTrip(benchmark::State& state) {
  const Daemon daemon({}, state.range(0) == 0 ? "/tmp" : "/dev/shm");
  const HANDLE device = posix::ConnectDevice(daemon.socket());
  if (device == INVALID_HANDLE_VALUE) abort();
  const auto sealed = [&](uint32_t nonceCode, uint32_t code, auto build) {
    uint8_t nonce = 0;
    DWORD returned = 0;
    if (!posix::ExchangeFrame(device, nonceCode, nullptr, 0, &nonce, 1, &returned)) abort();
    decltype(build(0)) request = build(static_cast<int8_t>(nonce));
    char reply[kReplyLength];
    if (!posix::ExchangeFrame(device, code, &request, sizeof request, reply, kReplyLength,
                              &returned)) {
      abort();
    }
    return std::string(reply);
  };
  sealed(ioctl::kNonceAdd, ioctl::kAddObject, [](int8_t nonce) {
    AdmissionRequest request;
    BuildAdmissionRequest("own 0", kPath, nonce, kTransportKey, &request);
    return request;
  });
  int64_t rekeys = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string from = "own " + std::to_string(rekeys);
    const std::string to = "own " + std::to_string(++rekeys);
    state.ResumeTiming();
    const std::string reply = sealed(ioctl::kNoncePw, ioctl::kRekeyObject, [&](int8_t nonce) {
      RekeyRequest request;
      BuildRekeyRequest(from.c_str(), to.c_str(), kPath, nonce, &request);
      return request;
    });
    // Once in 255 re-keys the library's own bytes come round and are
    // refused as a replay; any other refusal is a fault of the bench.
    if (reply != reply::kRekeySucceeded && reply != reply::kRekeyFailed) abort();
  }
  host::CloseFile(device);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SocketRekeyRoundTrip)->Arg(0)->Arg(1)->UseRealTime();

}  // namespace
}  // namespace kelvane
