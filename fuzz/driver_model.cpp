// The stand-in driver's model under any sequence of requests: handles
// opened and closed, requests with any control code, lengths and bytes,
// sealed requests made by the library's builders (so that the fuzzer gets
// past the seals and fills, empties and re-keys the lists), and persisted
// images and slot records it has damaged. The input also supplies the
// model's randomness.
//
// Whatever comes, a request is refused without a byte written, or served
// within its output length with the answer its exchange gives; the lists
// hold well-formed, distinct paths (whatever slot records were restored
// into them); an image is restored only when its lists are well-formed;
// and a wiped model holds nothing.
//
// The harness's own checks cost as much as the requests did: the model
// starts each input made new as ModelInit made one once (its key expanded
// once), a list is read and checked only when the model holds something
// in it, and a wipe is checked where an input asks for one, as its last
// step.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <string_view>
#include <vector>

#include "base/byte_order.h"
#include "driver/model/crc32c.h"
#include "driver/model/model.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "src/commands/sealed_records.h"
#include "transport_key.h"
#include "wire/control_codes.h"

namespace kelvane::fuzz {
namespace {

// The protocol's control codes with the lengths the driver accepts.
struct ControlCode {
  std::uint32_t code;
  std::uint32_t inLength;
  std::uint32_t outLength;
};

constexpr ControlCode kCodes[] = {
    {ioctl::kNonceAdd, 0, kNonceLength},
    {ioctl::kNonceObj, 0, kNonceLength},
    {ioctl::kNoncePw, 0, kNonceLength},
    {ioctl::kAddObject, sizeof(AdmissionRequest), kReplyLength},
    {ioctl::kDeleteObject, sizeof(RemovalRequest), kReplyLength},
    {ioctl::kRekeyObject, sizeof(RekeyRequest), kReplyLength},
    {ioctl::kNonceUpdate, 0, kNonceLength},
    {ioctl::kNonceDelete, 0, kNonceLength},
    {ioctl::kListObjects, 0, kSnapshotLength},
    {ioctl::kAddNoCtrl, sizeof(PathRequest), kReplyLength},
    {ioctl::kDeleteNoCtrl, sizeof(PathRequest), kReplyLength},
    {ioctl::kAddProcess, sizeof(AdmissionRequest), kReplyLength},
    {ioctl::kDeleteProcess, sizeof(RemovalRequest), kReplyLength},
    {ioctl::kListProcesses, 0, kSnapshotLength},
    {ioctl::kListNoCtrl, 0, kSnapshotLength},
};
constexpr std::uint8_t kCanary = 0xCD;

// The sealed and path requests of the library, by the request they carry.
enum class Request { kAdmission, kRemoval, kRekey, kPath };

struct LibraryCommand {
  std::uint32_t nonceCode;  // 0: none
  std::uint32_t commandCode;
  Request request;
};

constexpr LibraryCommand kLibraryCommands[] = {
    {ioctl::kNonceAdd, ioctl::kAddObject, Request::kAdmission},
    {ioctl::kNonceAdd, ioctl::kAddProcess, Request::kAdmission},
    {ioctl::kNonceObj, ioctl::kDeleteObject, Request::kRemoval},
    {ioctl::kNonceObj, ioctl::kDeleteProcess, Request::kRemoval},
    {ioctl::kNoncePw, ioctl::kRekeyObject, Request::kRekey},
    {0, ioctl::kAddNoCtrl, Request::kPath},
    {0, ioctl::kDeleteNoCtrl, Request::kPath},
};

using Bytes = std::vector<std::uint8_t>;

template <typename Record>
Bytes BytesOf(const Record& record) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  return Bytes(bytes, bytes + sizeof record);
}

// Whether `length` bytes all hold `value`. The target's own scans of
// whole models, lists and canaries check the code under test rather than
// being it: in a fuzz build they are neither sanitized nor traced, so that
// the loop runs at the speed of memory. Through memcmp, ASan's interceptor
// checked the shadow of both buffers at every call, about an eighth of
// an input's time.
#if defined(__clang__)
#define KELVANE_TARGET_SCAN __attribute__((no_sanitize("address", "undefined", "coverage")))
#else
#define KELVANE_TARGET_SCAN
#endif

// Block by block, so that a scan stops soon after the first other byte.
KELVANE_TARGET_SCAN bool Filled(const void* bytes, std::size_t length, std::uint8_t value) {
  constexpr std::size_t kBlock = 256;
  const auto* byte = static_cast<const std::uint8_t*>(bytes);
  for (std::size_t start = 0; start < length; start += kBlock) {
    const std::size_t end = std::min(length, start + kBlock);
    bool same = true;  // clang vectorizes this form sixteen bytes a step
    for (std::size_t i = start; i < end; ++i) same &= byte[i] == value;
    if (!same) return false;
  }
  return true;
}

// The bytes of a slot before its first NUL; kSlotLength when it has none.
KELVANE_TARGET_SCAN std::uint32_t PathLength(const std::uint8_t* slot) {
  std::uint32_t length = 0;
  while (length < kSlotLength && slot[length] != 0) ++length;
  return length;
}

bool AllZero(const void* bytes, std::size_t length) { return Filled(bytes, length, 0); }

// The run of the input under test, which the model's randomness and clock
// serve.
class ModelRun;
ModelRun* running = nullptr;

// A model as ModelInit makes it, without expanding the key each time:
// cleared, then the few bytes that ModelInit set (the runs of bytes of
// `made` that are not zero) copied from a model it made once. Clearing
// costs half of copying 776 KiB.
KELVANE_TARGET_SCAN void MakeNew(DriverModel* model, const DriverModel& made) {
  struct Run {
    std::size_t offset;
    std::size_t length;
  };
  static const std::vector<Run> set = [&made] {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&made);
    std::vector<Run> runs;
    for (std::size_t i = 0; i < sizeof made; ++i) {
      if (bytes[i] == 0) continue;
      if (runs.empty() || runs.back().offset + runs.back().length != i) runs.push_back({i, 0});
      ++runs.back().length;
    }
    return runs;
  }();
  auto* to = reinterpret_cast<std::uint8_t*>(model);
  const auto* from = reinterpret_cast<const std::uint8_t*>(&made);
  __builtin_memset(to, 0, sizeof *model);
  for (const Run& run : set) __builtin_memcpy(to + run.offset, from + run.offset, run.length);
}

// The output buffer of every request, with canaries behind the largest
// answer: one for the whole run, as a list is 128 KiB.
constexpr std::uint32_t kCanaries = 16;
std::uint8_t* Output() {
  static Bytes output(kSnapshotLength + kCanaries);
  return output.data();
}

// The longest input a request is given.
constexpr std::uint32_t kLongestInput = 4096;

// A request's input of `length` bytes, in a buffer for the whole run that
// the sanitizer lets be read only there: a read before or behind them is
// reported as one in a block of their own length would be, without an
// allocation for each request.
std::uint8_t* InputOf(std::uint32_t length) {
  constexpr std::uint32_t kMargin = 64;
  alignas(8) static std::uint8_t buffer[kMargin + kLongestInput + kMargin];
  ASAN_POISON_MEMORY_REGION(buffer, sizeof buffer);
  ASAN_UNPOISON_MEMORY_REGION(buffer + kMargin, length);
  return buffer + kMargin;
}

// One request, its answer left in Output(); the answer's length, or 0 when
// it was refused. Checks what every request promises. `in` holds
// code.inLength bytes (see InputOf), or is null.
std::uint32_t Control(DriverModel* model, std::uint32_t handle, const ControlCode& code,
                      const std::uint8_t* in) {
  std::uint8_t* out = Output();
  std::memset(out, kCanary, code.outLength + kCanaries);
  std::uint32_t returned = 0xFFFFFFFF;
  const bool served =
      ModelControl(model, handle, code.code, in, code.inLength, out, code.outLength, &returned);
  Check(served == (returned != 0), "a served request returns bytes, a refused one none");
  Check(returned <= code.outLength, "an answer fits its output length");
  Check(Filled(out + returned, code.outLength + kCanaries - returned, kCanary),
        "nothing is written behind the answer");
  if (served && code.outLength == kReplyLength) {
    Check(std::memchr(out, '\0', returned) == out + returned - 1,
          "a reply is one NUL-terminated text");
  }
  if (served && code.outLength == kNonceLength) Check(out[0] != 0, "a nonce is not zero");
  return returned;
}

// A whole list as the protocol serves it. The answer fills the buffer:
// only the canaries behind it need setting, not 128 KiB of them.
const std::uint8_t* Snapshot(DriverModel* model, std::uint32_t handle, std::uint32_t list) {
  std::uint8_t* out = Output();
  std::memset(out + kSnapshotLength, kCanary, kCanaries);
  std::uint32_t returned = 0;
  Check(ModelControl(model, handle, list, nullptr, 0, out, kSnapshotLength, &returned) &&
            returned == kSnapshotLength,
        "a list is served whole");
  Check(Filled(out + kSnapshotLength, kCanaries, kCanary), "nothing is written behind the answer");
  return out;
}

// Every slot of every list holds a NUL-terminated path and zeros behind
// it, and no path stands twice in one list. A list the model holds all
// zero is empty and well-formed: it is not read (a read copies its 512
// slots one by one, each copy checked by the sanitizer).
void CheckLists(DriverModel* model) {
  const std::uint32_t handle = ModelOpen(model);
  if (handle == kNoModelHandle) return;
  for (std::uint32_t kind = 0; kind < kListKinds; ++kind) {
    if (AllZero(&model->lists[kind], sizeof model->lists[kind])) continue;
    const std::uint32_t list = ListCode(static_cast<ListKind>(kind));
    const std::uint8_t* snapshot = Snapshot(model, handle, list);
    std::vector<std::string_view> paths;
    paths.reserve(kSlotCount);
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot) {
      const std::uint8_t* bytes = snapshot + slot * kSlotLength;
      const std::uint32_t length = PathLength(bytes);
      Check(length < kSlotLength, "a slot ends in a NUL");
      Check(AllZero(bytes + length, kSlotLength - length), "a slot is zero behind its path");
      if (length != 0) paths.emplace_back(reinterpret_cast<const char*>(bytes), length);
    }
    std::sort(paths.begin(), paths.end());
    Check(std::adjacent_find(paths.begin(), paths.end()) == paths.end(),
          "no path stands twice in a list");
  }
  ModelClose(model, handle);
}

class ModelRun {
 public:
  explicit ModelRun(FuzzInput* input) : input_(input) {
    running = this;
    MakeNew(model_, New());
  }
  ~ModelRun() { running = nullptr; }

  // The damaged image, saved, checksummed and checked over its 734 KiB,
  // costs as much as some ten requests, and so does a wipe and its check:
  // one selector value of 256 asks for each, and ends the input.
  void Step() {
    ++steps_;
    const std::uint8_t selector = input_->Byte();
    if (selector == 0xFF) {
      RestoreDamagedImage();
      return;
    }
    if (selector == 0xFE) {
      wipe_ = true;
      return;
    }
    switch (selector % 5) {
      case 0:
        Open();
        break;
      case 1:
        Close();
        break;
      case 2:
        AnyRequest();
        break;
      case 3:
        LibraryRequest();
        break;
      default:
        RestoreDamagedSlot();
        break;
    }
  }

  // Whether the input has no more steps: its bytes are used up, or it
  // has restored an image or asked for a wipe.
  bool Done() const { return input_->empty() || imageRestored_ || wipe_; }

  void Finish() {
    CheckLists(model_);
    if (!wipe_) return;
    ModelWipe(model_);
    Check(AllZero(model_, sizeof(DriverModel)), "a wiped model holds nothing");
  }

 private:
  static void Draw(void*, std::uint8_t* bytes, std::uint32_t length) {
    for (std::uint32_t i = 0; i < length; ++i) bytes[i] = running->input_->Byte();
  }

  // A clock that moves a second a step, so that rests begin and end.
  static std::uint64_t Tick(void*) { return running->steps_ * 1000; }

  static const DriverModel& New() {
    static DriverModel model;
    [[maybe_unused]] static const bool made =
        (ModelInit(&model, kTransportKey, Draw, nullptr, Tick, nullptr), true);
    return model;
  }

  void Open() {
    const std::uint32_t handle = ModelOpen(model_);
    Check(handle != kNoModelHandle || open_.size() == kModelHandles, "a free handle opens");
    Check(handle == kNoModelHandle || open_.insert(handle).second, "an open handle is new");
  }

  void Close() {
    const std::uint32_t handle = PickHandle();
    ModelClose(model_, handle);
    open_.erase(handle);
  }

  // An open handle, mostly; now and then any number at all.
  std::uint32_t PickHandle() {
    const std::uint8_t pick = input_->Byte();
    if (open_.empty() || pick == 0xFF) return input_->Word();
    auto handle = open_.begin();
    std::advance(handle, pick % open_.size());
    return *handle;
  }

  // A code of the protocol with the lengths it takes, mostly; now and then
  // any code or any lengths; any input bytes, or no input buffer at all.
  void AnyRequest() {
    const std::uint32_t handle = PickHandle();
    const std::uint8_t pick = input_->Byte();
    ControlCode code = kCodes[pick % (sizeof kCodes / sizeof kCodes[0])];
    if (pick & 0x80) code.code = input_->Word();
    if (pick & 0x40) code.inLength = input_->Word() % (kLongestInput + 1);
    if (pick & 0x20) code.outLength = input_->Word() % (kSnapshotLength + 1);
    const bool nullInput = (pick & 0x10) != 0;
    std::uint8_t* in = InputOf(code.inLength);
    for (std::uint32_t i = 0; i < code.inLength; ++i) in[i] = input_->Byte();
    const bool served = Control(model_, handle, code, nullInput ? nullptr : in) != 0;
    Check(!served || IsProtocolRequest(handle, code, nullInput),
          "a request on no open handle, with an unknown code or other lengths is refused");
  }

  bool IsProtocolRequest(std::uint32_t handle, const ControlCode& code, bool nullInput) const {
    const auto row =
        std::find_if(std::begin(kCodes), std::end(kCodes),
                     [&](const ControlCode& known) { return known.code == code.code; });
    return open_.count(handle) != 0 && row != std::end(kCodes) && row->inLength == code.inLength &&
           row->outLength == code.outLength && !(nullInput && code.inLength != 0);
  }

  // A request as the library makes it, with the nonce its handle has just
  // drawn, or now and then with any nonce at all.
  void LibraryRequest() {
    const std::uint32_t handle = PickHandle();
    const LibraryCommand& command =
        kLibraryCommands[input_->Byte() % (sizeof kLibraryCommands / sizeof kLibraryCommands[0])];
    std::uint8_t nonce = input_->Byte();
    if (command.nonceCode != 0 && (nonce & 1) != 0) {
      const bool drawn = Control(model_, handle, {command.nonceCode, 0, kNonceLength}, nullptr);
      nonce = drawn ? Output()[0] : 0;
    }
    const std::int32_t value = static_cast<std::int8_t>(nonce);
    char code[24 + 1];
    char newCode[24 + 1];
    char path[kMaxPathLength + 1];
    const KeptRequest& request =
        Built(command.request, Text(code), Text(newCode), Text(path), value);
    std::uint8_t* in = InputOf(request.length);
    std::memcpy(in, request.bytes, request.length);
    Control(model_, handle, {command.commandCode, request.length, kReplyLength}, in);
  }

  // A text of fewer bytes than `text` holds, its length read first, and a
  // NUL behind it: as FuzzInput::Text reads it, without an allocation.
  template <std::size_t kLength>
  const char* Text(char (&text)[kLength]) {
    const std::size_t length = input_->Byte() % kLength;
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(input_->Byte());
    text[length] = '\0';
    return text;
  }

  // The builders are pure, and their constant-time SM4 cost a quarter of
  // the run: what they built is kept for the whole run, as an input and
  // its mutations send the same requests again and again. In fixed slots,
  // a later request taking an earlier one's: libFuzzer checks an input for
  // leaks whenever it allocates more than it frees. Enough slots (18 MiB,
  // touched only where used) for the requests of a corpus of some
  // thousand inputs: with 1,024 they evicted one another.
  struct KeptRequest {
    std::uint32_t keyLength;
    char key[1 + 3 * (kPathFieldLength + 1) + sizeof(std::int32_t)];
    std::uint32_t length;
    std::uint8_t bytes[sizeof(AdmissionRequest)];
  };
  static_assert(sizeof(AdmissionRequest) >= sizeof(RekeyRequest) &&
                    sizeof(AdmissionRequest) >= sizeof(RemovalRequest),
                "a kept request holds the longest");

  static const KeptRequest& Built(Request kind, const char* code, const char* newCode,
                                  const char* path, std::int32_t nonce) {
    static KeptRequest kept[16384];
    char key[sizeof kept[0].key];
    std::uint32_t keyLength = 0;
    key[keyLength++] = static_cast<char>(kind);
    for (const char* text : {code, newCode, path}) {
      const std::size_t length = std::strlen(text) + 1;
      std::memcpy(key + keyLength, text, length);
      keyLength += static_cast<std::uint32_t>(length);
    }
    std::memcpy(key + keyLength, &nonce, sizeof nonce);
    keyLength += sizeof nonce;
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (std::uint32_t i = 0; i < keyLength; ++i) {
      hash = (hash ^ static_cast<std::uint8_t>(key[i])) * 16777619u;
    }
    KeptRequest& slot = kept[hash % (sizeof kept / sizeof kept[0])];
    if (slot.keyLength != keyLength || std::memcmp(slot.key, key, keyLength) != 0) {
      const Bytes request = Build(kind, code, newCode, path, nonce);
      std::memcpy(slot.key, key, keyLength);
      slot.keyLength = keyLength;
      std::memcpy(slot.bytes, request.data(), request.size());
      slot.length = static_cast<std::uint32_t>(request.size());
    }
    return slot;
  }

  static Bytes Build(Request kind, const char* code, const char* newCode, const char* path,
                     std::int32_t nonce) {
    switch (kind) {
      case Request::kAdmission: {
        AdmissionRequest request;
        Check(BuildAdmissionRequest(code, path, nonce, kTransportKey, &request), "memory");
        return BytesOf(request);
      }
      case Request::kRemoval: {
        RemovalRequest request;
        Check(BuildRemovalRequest(code, path, nonce, &request), "memory");
        return BytesOf(request);
      }
      case Request::kRekey: {
        RekeyRequest request;
        Check(BuildRekeyRequest(code, newCode, path, nonce, &request), "memory");
        return BytesOf(request);
      }
      case Request::kPath:
        break;
    }
    PathRequest request{};
    std::memcpy(request.path, path, std::strlen(path));
    return BytesOf(request);
  }

  // A change record, as saved or with bytes changed and its checksum made
  // right again, restored into the model: refused, or written where the
  // lists stay well-formed (CheckLists tells at the end).
  void RestoreDamagedSlot() {
    std::uint8_t record[kModelChangeRecordLength];
    const ModelChange change{input_->Word() % (kModelSlots + 1), ModelLastChange(model_).row};
    if (!ModelSaveChange(model_, change, record)) return;
    constexpr std::uint32_t kChecked = kModelChangeRecordLength - 4;
    const std::uint8_t changes = input_->Byte() % 4;
    for (std::uint8_t change = 0; change < changes; ++change) {
      record[input_->Word() % kChecked] = input_->Byte();
    }
    StoreLittleEndian32(model::Crc32c(record, kChecked), record + kChecked);
    Check(ModelRestoreChange(model_, record, kModelChangeRecordLength) || changes > 0,
          "a slot record as saved is restored");
  }

  // The model's image, as saved or with bytes changed and its checksum
  // made right again, restored into the model: refused, or restored to
  // lists that are well-formed (Finish tells, as this is the input's last
  // step, before any other could hide a fault in what was restored); as
  // saved, always restored. Restoring into a second model cost a second
  // ModelInit and a second check of the lists per image.
  void RestoreDamagedImage() {
    imageRestored_ = true;
    std::uint8_t* image = Image();
    ModelSaveImage(model_, image);
    constexpr std::uint32_t kCheckOffset = kModelImageLength - kModelImageCheckLength;
    const std::uint8_t changes = input_->Byte() % 8;
    for (std::uint8_t change = 0; change < changes; ++change) {
      image[input_->Word() % kCheckOffset] = input_->Byte();
    }
    // As saved, its checksum is right already.
    if (changes > 0) StoreLittleEndian32(model::Crc32c(image, kCheckOffset), image + kCheckOffset);
    Check(ModelRestoreImage(model_, image, kModelImageLength) || changes > 0,
          "an image as saved is restored");
  }

  // The model for the whole run, 776 KiB: MakeNew makes it new for every
  // input, and allocating it afresh would cost more than most inputs
  // do.
  static DriverModel* Storage() {
    static DriverModel model;
    return &model;
  }

  // The image's buffer for the whole run, for the same reason: ModelSaveImage
  // writes every byte of it.
  static std::uint8_t* Image() {
    static Bytes image(kModelImageLength);
    return image.data();
  }

  FuzzInput* input_;
  DriverModel* model_ = Storage();
  std::set<std::uint32_t> open_;
  bool imageRestored_ = false;
  bool wipe_ = false;
  std::uint64_t steps_ = 0;
};

}  // namespace
}  // namespace kelvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvane::fuzz;
  FuzzInput input(data, size);
  ModelRun run(&input);
  while (!run.Done()) run.Step();
  run.Finish();
  // The builders' heap is the fake's: what it recorded is released within
  // the input, so that its record does not grow run by run and libFuzzer
  // sees as many frees as allocations.
  FakePlatform& fake = FakePlatform::Instance();
  CheckNothingLeft(fake);
  fake.Reset();
  return 0;
}
