// kelvaned's state on disk (an image of the lists and of the record of
// accepted requests, then a journal of change records) under changes,
// saves that fail at any of their system calls, journal bounds of 0 to 3
// records, restarts, and states damaged on disk. Input: steps, by a
// selector byte modulo 5:
//
//   0 a directory added or removed (a byte: bit 0 adds, the rest picks the
//     path);
//   1 an object admitted or removed (a byte: bit 0 admits, then the path
//     and the code; the nonce byte the model draws): the record of accepted
//     requests changes with the lists;
//   2 the next save fails at its Nth system call, and at every one after
//     when bit 6 is set (a byte: N - 1 in its low six bits);
//   3 a restart with a new journal bound (a byte);
//   4 the state on disk cut short (bit 0 of a byte) or a byte of it
//     changed (by the byte, bit 0 set), at a word modulo its length, then
//     a start.
//
// Whatever comes, a change whose save fails is undone (the model holds
// what it held before it, byte for byte), and a restart reads back what
// the model held, byte for byte, whether the journal was folded at its
// bound, the state written whole or a record cut off again. A record that
// could not be cut off again (its ftruncate failed) may stay until the
// state is written whole: a restart before then reads the model with the
// undone change. A damaged state is read, or refused and left as it is.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "driver/kelvaned/state_file.h"
#include "driver/model/model.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "src/commands/sealed_records.h"
#include "tests/support/failing/failing_calls.h"
#include "transport_key.h"
#include "wire/control_codes.h"

namespace kelvane::fuzz {
namespace {

using daemon::Loaded;
using daemon::StateFile;

constexpr const char* kPaths[] = {"C:\\Data", "C:\\Data\\Plans", "D:\\Tools\\sync.exe", "E:\\"};
constexpr const char* kCodes[] = {"first code", "second code"};
constexpr std::uint32_t kPathCount = sizeof kPaths / sizeof kPaths[0];
constexpr std::uint32_t kBounds = 4;

using Bytes = std::vector<std::uint8_t>;

// The state's folder for the whole run, removed at its end: in memory
// where the system has a place for it, as every save is flushed.
class Folder {
 public:
  Folder() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "kelvane-state-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr, "a folder for the state");
    path_ = pattern;
  }
  ~Folder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::string& Path() const { return path_; }
  std::string State() const { return path_ + "/driver.state"; }

 private:
  std::string path_;
};

const Folder& TheFolder() {
  static const Folder folder;
  return folder;
}

// The model, and the images compared, for the whole run: ModelInit makes
// the model new for every input, and the images are written whole.
DriverModel* Storage() {
  static DriverModel model;
  return &model;
}
enum Image { kBefore, kAfter, kChanged, kUndone };
std::uint8_t* ImageBuffer(Image which) {
  static Bytes images[4] = {Bytes(kModelImageLength), Bytes(kModelImageLength),
                            Bytes(kModelImageLength), Bytes(kModelImageLength)};
  return images[which].data();
}

bool SameImages(Image a, Image b) {
  return std::memcmp(ImageBuffer(a), ImageBuffer(b), kModelImageLength) == 0;
}

// The whole file; none when there is none.
Bytes ReadFile(const std::string& path) {
  std::error_code error;
  Bytes bytes(std::filesystem::file_size(path, error));
  if (error) return {};
  std::ifstream file(path, std::ios::binary);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  Check(static_cast<bool>(file), "the state is read");
  return bytes;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  Check(static_cast<bool>(file), "the damaged state is written");
}

template <typename Request>
Bytes BytesOf(const Request& request) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&request);
  return Bytes(bytes, bytes + sizeof request);
}

class Daemon {
 public:
  // No state yet, nor a record a start kept aside.
  explicit Daemon(FuzzInput* input) : input_(input) {
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(TheFolder().Path(), error)) {
      std::filesystem::remove(file.path(), error);
    }
    Check(Start(2) == Loaded::kYes, "no state is empty lists");
  }
  ~Daemon() {
    state_.reset();
    ModelWipe(model_);
  }
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;

  bool Done() const { return input_->empty(); }

  void Step() {
    switch (input_->Byte() % 5) {
      case 0:
        Directory();
        break;
      case 1:
        Object();
        break;
      case 2:
        failure_ = static_cast<std::uint8_t>(input_->Byte() | 0x80);
        break;
      case 3:
        Restart(input_->Byte() % kBounds);
        break;
      default:
        Damage();
        break;
    }
  }

 private:
  static void Draw(void* input, std::uint8_t* bytes, std::uint32_t length) {
    for (std::uint32_t i = 0; i < length; ++i) bytes[i] = static_cast<FuzzInput*>(input)->Byte();
  }
  static std::uint64_t Clock(void*) { return 0; }

  // The daemon starts: the model made new and given the state on disk.
  Loaded Start(std::uint32_t bound) {
    state_.reset();
    ModelWipe(model_);
    ModelInit(model_, kTransportKey, Draw, input_, Clock, nullptr);
    handle_ = ModelOpen(model_);
    bound_ = bound;
    state_ = std::make_unique<StateFile>(TheFolder().State(), bound);
    static const volatile sig_atomic_t kNeverStopped = 0;
    std::string error;
    return state_->Load(model_, kNeverStopped, &error);
  }

  void Restart(std::uint32_t bound) {
    ModelSaveImage(model_, ImageBuffer(kBefore));
    Check(Start(bound) == Loaded::kYes, "the state saved is read");
    ModelSaveImage(model_, ImageBuffer(kAfter));
    Check(SameImages(kBefore, kAfter) || (undoneMayStay_ && SameImages(kUndone, kAfter)),
          "a restart reads back what the model held, byte for byte");
    undoneMayStay_ = false;
  }

  // The state on disk damaged as a crash or a failing disk leaves it, then
  // a start. A state refused stays as it was, and the daemon then starts
  // from none, as after an operator moved it away.
  void Damage() {
    const std::uint8_t how = input_->Byte();
    const std::uint32_t where = input_->Word();
    const std::string path = TheFolder().State();
    Bytes bytes = ReadFile(path);
    if (bytes.empty()) return;
    if ((how & 1) != 0) {
      bytes.resize(where % bytes.size());
    } else {
      bytes[where % bytes.size()] ^= static_cast<std::uint8_t>(how | 1);
    }
    WriteFile(path, bytes);
    undoneMayStay_ = false;
    if (Start(bound_) == Loaded::kYes) return;
    Check(ReadFile(path) == bytes, "a state refused is left as it is");
    std::error_code error;
    std::filesystem::remove(path, error);
    Check(Start(bound_) == Loaded::kYes, "no state is empty lists");
  }

  // One request on the daemon's handle; its reply is of no interest here.
  void Control(std::uint32_t code, const Bytes& in) {
    std::uint8_t reply[kReplyLength];
    std::uint32_t returned = 0;
    ModelControl(model_, handle_, code, in.data(), static_cast<std::uint32_t>(in.size()), reply,
                 kReplyLength, &returned);
  }

  void Directory() {
    const std::uint8_t pick = input_->Byte();
    const bool add = (pick & 1) != 0;
    PathRequest request{};
    const char* path = kPaths[(pick >> 1) % kPathCount];
    std::memcpy(request.path, path, std::strlen(path));
    Change([&] { Control(add ? ioctl::kAddNoCtrl : ioctl::kDeleteNoCtrl, BytesOf(request)); });
  }

  void Object() {
    const std::uint8_t pick = input_->Byte();
    const bool admit = (pick & 1) != 0;
    const char* path = kPaths[(pick >> 1) % kPathCount];
    const char* code = kCodes[(pick >> 3) & 1];
    std::uint8_t nonce = 0;
    std::uint32_t returned = 0;
    ModelControl(model_, handle_, admit ? ioctl::kNonceAdd : ioctl::kNonceObj, nullptr, 0, &nonce,
                 kNonceLength, &returned);
    const std::int32_t value = static_cast<std::int8_t>(nonce);
    Bytes request;
    if (admit) {
      AdmissionRequest admission;
      Check(BuildAdmissionRequest(code, path, value, kTransportKey, &admission), "memory");
      request = BytesOf(admission);
    } else {
      RemovalRequest removal;
      Check(BuildRemovalRequest(code, path, value, &removal), "memory");
      request = BytesOf(removal);
    }
    Change([&] { Control(admit ? ioctl::kAddObject : ioctl::kDeleteObject, request); });
  }

  // Makes the request, then, when the lists changed, saves the change as
  // kelvaned does before it answers, under the failure asked for.
  template <typename Request>
  void Change(const Request& request) {
    const std::uint8_t failure = failure_;
    if (failure != 0) ModelSaveImage(model_, ImageBuffer(kBefore));
    const std::uint32_t revision = ModelRevision(model_);
    request();
    if (ModelRevision(model_) == revision) return;
    failure_ = 0;
    if (failure != 0) ModelSaveImage(model_, ImageBuffer(kChanged));
    auto calls = failure != 0 ? std::make_unique<testing::FailingCalls>(failure % 0x40 + 1,
                                                                       (failure & 0x40) != 0)
                              : nullptr;
    std::string error;
    const bool saved = state_->Save(model_, &error);
    const bool cutOff = calls == nullptr || calls->failed().count("ftruncate") == 0;
    calls.reset();
    Check(saved || failure != 0, "a save fails only when a call does");
    if (saved) {
      undoneMayStay_ = false;
      return;
    }
    ModelSaveImage(model_, ImageBuffer(kAfter));
    Check(SameImages(kBefore, kAfter), "a change that cannot be saved is undone, byte for byte");
    if (!cutOff) {
      undoneMayStay_ = true;
      std::memcpy(ImageBuffer(kUndone), ImageBuffer(kChanged), kModelImageLength);
    }
  }

  FuzzInput* input_;
  DriverModel* model_ = Storage();
  std::uint32_t handle_ = kNoModelHandle;
  std::unique_ptr<StateFile> state_;
  std::uint32_t bound_ = 0;
  std::uint8_t failure_ = 0;  // the failure of the next save, bit 7 set; 0: none
  bool undoneMayStay_ = false;  // the disk may hold the change of kUndone
};

}  // namespace
}  // namespace kelvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvane::fuzz;
  FuzzInput input(data, size);
  {
    Daemon daemon(&input);
    while (!daemon.Done()) daemon.Step();
  }
  FakePlatform& fake = FakePlatform::Instance();
  CheckNothingLeft(fake);
  fake.Reset();
  return 0;
}
