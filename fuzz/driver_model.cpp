// The stand-in driver's model under any sequence of requests: handles
// opened and closed, requests with any control code, lengths and bytes,
// sealed requests made by the library's builders (so that the fuzzer gets
// past the seals and fills, empties and re-keys the lists), and persisted
// images it has damaged. The input also supplies the model's randomness.
//
// Whatever comes, a request is refused without a byte written, or served
// within its output length with the answer its exchange gives; the lists
// hold well-formed, distinct paths; an image is restored only when its
// lists are well-formed; and a wiped model holds nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "driver/model/model.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "src/commands/sealed_records.h"
#include "src/crypto/md5.h"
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
    {code::kNonceAdd, 0, kNonceLength},
    {code::kNonceObj, 0, kNonceLength},
    {code::kNoncePw, 0, kNonceLength},
    {code::kAddObject, sizeof(AdmissionRequest), kReplyLength},
    {code::kDeleteObject, sizeof(RemovalRequest), kReplyLength},
    {code::kRekeyObject, sizeof(RekeyRequest), kReplyLength},
    {code::kNonceUpdate, 0, kNonceLength},
    {code::kNonceDelete, 0, kNonceLength},
    {code::kListObjects, 0, kSnapshotLength},
    {code::kAddNoCtrl, sizeof(PathRequest), kReplyLength},
    {code::kDeleteNoCtrl, sizeof(PathRequest), kReplyLength},
    {code::kAddProcess, sizeof(AdmissionRequest), kReplyLength},
    {code::kDeleteProcess, sizeof(RemovalRequest), kReplyLength},
    {code::kListProcesses, 0, kSnapshotLength},
    {code::kListNoCtrl, 0, kSnapshotLength},
};
constexpr std::uint32_t kListCodes[] = {code::kListObjects, code::kListProcesses,
                                        code::kListNoCtrl};
constexpr std::uint8_t kCanary = 0xCD;

// The sealed and path requests of the library, by the request they carry.
enum class Request { kAdmission, kRemoval, kRekey, kPath };

struct LibraryCommand {
  std::uint32_t nonceCode;  // 0: none
  std::uint32_t commandCode;
  Request request;
};

constexpr LibraryCommand kLibraryCommands[] = {
    {code::kNonceAdd, code::kAddObject, Request::kAdmission},
    {code::kNonceAdd, code::kAddProcess, Request::kAdmission},
    {code::kNonceObj, code::kDeleteObject, Request::kRemoval},
    {code::kNonceObj, code::kDeleteProcess, Request::kRemoval},
    {code::kNoncePw, code::kRekeyObject, Request::kRekey},
    {0, code::kAddNoCtrl, Request::kPath},
    {0, code::kDeleteNoCtrl, Request::kPath},
};

using Bytes = std::vector<std::uint8_t>;

template <typename Record>
Bytes BytesOf(const Record& record) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  return Bytes(bytes, bytes + sizeof record);
}

// Whether `length` bytes, at most a model's worth, are all zero.
bool AllZero(const void* bytes, std::size_t length) {
  static const DriverModel kZero{};
  return std::memcmp(bytes, &kZero, length) == 0;
}

// One request; the answer, or nothing when it was refused. Checks what
// every request promises.
bool Control(DriverModel* model, std::uint32_t handle, const ControlCode& code, const Bytes& in,
             bool nullInput, Bytes* answer = nullptr) {
  Bytes out(code.outLength + 16, kCanary);
  std::uint32_t returned = 0xFFFFFFFF;
  const bool served =
      ModelControl(model, handle, code.code, nullInput ? nullptr : in.data(),
                   static_cast<std::uint32_t>(in.size()), out.data(), code.outLength, &returned);
  Check(served == (returned != 0), "a served request returns bytes, a refused one none");
  Check(returned <= code.outLength, "an answer fits its output length");
  Check(std::all_of(out.begin() + returned, out.end(), [](std::uint8_t b) { return b == kCanary; }),
        "nothing is written behind the answer");
  if (served && code.outLength == kReplyLength) {
    Check(std::memchr(out.data(), '\0', returned) == out.data() + returned - 1,
          "a reply is one NUL-terminated text");
  }
  if (served && code.outLength == kNonceLength) Check(out[0] != 0, "a nonce is not zero");
  if (answer != nullptr) answer->assign(out.begin(), out.begin() + returned);
  return served;
}

// Every slot of every list holds a NUL-terminated path and zeros behind
// it, and no path stands twice in one list.
void CheckLists(DriverModel* model) {
  const std::uint32_t handle = ModelOpen(model);
  if (handle == kNoModelHandle) return;
  for (const std::uint32_t list : kListCodes) {
    Bytes snapshot;
    Check(Control(model, handle, {list, 0, kSnapshotLength}, {}, false, &snapshot),
          "a list is served");
    std::set<std::string> paths;
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot) {
      const std::uint8_t* bytes = snapshot.data() + slot * kSlotLength;
      const auto* end = static_cast<const std::uint8_t*>(std::memchr(bytes, 0, kSlotLength));
      Check(end != nullptr, "a slot ends in a NUL");
      Check(AllZero(end, bytes + kSlotLength - end), "a slot is zero behind its path");
      if (end != bytes) {
        Check(paths.emplace(reinterpret_cast<const char*>(bytes)).second,
              "no path stands twice in a list");
      }
    }
  }
  ModelClose(model, handle);
}

class ModelRun {
 public:
  explicit ModelRun(FuzzInput* input) : input_(input) {
    ModelInit(model_.get(), kTransportKey, Draw, input_);
  }

  void Step() {
    switch (input_->Byte() % 5) {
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
        RestoreDamagedImage();
        break;
    }
  }

  void Finish() {
    CheckLists(model_.get());
    ModelWipe(model_.get());
    Check(AllZero(model_.get(), sizeof(DriverModel)), "a wiped model holds nothing");
  }

 private:
  static void Draw(void* input, std::uint8_t* bytes, std::uint32_t length) {
    for (std::uint32_t i = 0; i < length; ++i) bytes[i] = static_cast<FuzzInput*>(input)->Byte();
  }

  void Open() {
    const std::uint32_t handle = ModelOpen(model_.get());
    Check(handle != kNoModelHandle || open_.size() == kModelHandles, "a free handle opens");
    Check(handle == kNoModelHandle || open_.insert(handle).second, "an open handle is new");
  }

  void Close() {
    const std::uint32_t handle = PickHandle();
    ModelClose(model_.get(), handle);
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
    if (pick & 0x40) code.inLength = input_->Word() % 4097;
    if (pick & 0x20) code.outLength = input_->Word() % (kSnapshotLength + 1);
    const bool nullInput = (pick & 0x10) != 0;
    const bool served =
        Control(model_.get(), handle, code, input_->Bytes(code.inLength), nullInput);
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
    Bytes nonce = {input_->Byte()};
    if (command.nonceCode != 0 && (nonce[0] & 1) != 0) {
      Control(model_.get(), handle, {command.nonceCode, 0, kNonceLength}, {}, false, &nonce);
    }
    const std::int32_t value = static_cast<std::int8_t>(nonce.empty() ? 0 : nonce[0]);
    const std::string code = input_->Text(24);
    const std::string newCode = input_->Text(24);
    const std::string path = input_->Text(kMaxPathLength);
    const Bytes request =
        Build(command.request, code.c_str(), newCode.c_str(), path.c_str(), value);
    Control(model_.get(), handle,
            {command.commandCode, static_cast<std::uint32_t>(request.size()), kReplyLength},
            request, false);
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

  // The model's image, as saved or with bytes changed and its checksum
  // made right again, restored into a second model: refused, or restored
  // to lists that are well-formed; as saved, always restored. Once per
  // input, as each costs two digests over the whole image.
  void RestoreDamagedImage() {
    if (imageRestored_) return;
    imageRestored_ = true;
    Bytes image(kModelImageLength);
    ModelSaveImage(model_.get(), image.data());
    constexpr std::uint32_t kChecksumOffset = kModelImageLength - kDigestLength;
    const std::uint8_t changes = input_->Byte() % 8;
    for (std::uint8_t change = 0; change < changes; ++change) {
      image[input_->Word() % kChecksumOffset] = input_->Byte();
    }
    Md5Digest(image.data(), kChecksumOffset, image.data() + kChecksumOffset);
    ModelInit(restored_.get(), kTransportKey, Draw, input_);
    const bool restored = ModelRestoreImage(restored_.get(), image.data(), kModelImageLength);
    Check(restored || changes > 0, "an image as saved is restored");
    if (restored) CheckLists(restored_.get());
  }

  FuzzInput* input_;
  std::unique_ptr<DriverModel> model_ = std::make_unique<DriverModel>();
  std::unique_ptr<DriverModel> restored_ = std::make_unique<DriverModel>();
  std::set<std::uint32_t> open_;
  bool imageRestored_ = false;
};

}  // namespace
}  // namespace kelvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvane::fuzz;
  FuzzInput input(data, size);
  ModelRun run(&input);
  while (!input.empty()) run.Step();
  run.Finish();
  return 0;
}
