// The stand-in driver's model over sessions: several clients, each on a
// handle of its own, draw nonces (whose bytes the input gives) and send
// the library's sealed requests under a few codes on a few paths, resend
// requests sent before, send unsealed requests, and the host restarts,
// from its image or from its last image and the change records of the
// changes since. A reference of the lists follows the replies, and checks
// the promises of the protocol whatever comes:
//
// - no request is taken twice while its row holds it (the last
//   kModelRowRequests requests taken on one path of one list under one
//   code: the few keys here never fill the record), but for a re-key to
//   the code held, which is answered as done again and changes nothing;
// - no removal and no re-key is taken without the entry's code;
// - the lists change exactly when a reply says they did, and hold what
//   the replies said;
// - a restart from the image, or from the last image and the records
//   since, gives the state saved, byte for byte.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "driver/model/model.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "src/commands/sealed_records.h"
#include "transport_key.h"
#include "wire/control_codes.h"
#include "wire/reply_texts.h"

namespace kelvane::fuzz {
namespace {

constexpr int kClients = 3;
constexpr const char* kCodes[] = {"first code", "second code", "third code"};
constexpr const char* kPaths[] = {"C:\\Data", "C:\\Data\\Plans", "D:\\Tools\\sync.exe"};
constexpr int kCodeCount = sizeof kCodes / sizeof kCodes[0];
constexpr int kPathCount = sizeof kPaths / sizeof kPaths[0];

enum class Kind { kAdmission, kRemoval, kRekey };

// A sealed command of the library, on one of the two sealed lists.
struct Command {
  Kind kind;
  ListKind list;
  std::uint32_t nonceCode;
  std::uint32_t code;
  const char* done;  // the reply when the lists changed
};

constexpr Command kCommands[] = {
    {Kind::kAdmission, ListKind::kObjects, ioctl::kNonceAdd, ioctl::kAddObject,
     reply::kAddObjectSucceeded},
    {Kind::kAdmission, ListKind::kProcesses, ioctl::kNonceAdd, ioctl::kAddProcess,
     reply::kAddProcessSucceeded},
    {Kind::kRemoval, ListKind::kObjects, ioctl::kNonceObj, ioctl::kDeleteObject,
     reply::kDeleteObjectSucceeded},
    {Kind::kRemoval, ListKind::kProcesses, ioctl::kNonceObj, ioctl::kDeleteProcess,
     reply::kDeleteProcessSucceeded},
    {Kind::kRekey, ListKind::kObjects, ioctl::kNoncePw, ioctl::kRekeyObject,
     reply::kRekeySucceeded},
};
constexpr int kCommandCount = sizeof kCommands / sizeof kCommands[0];

using Bytes = std::vector<std::uint8_t>;

// A sealed request sent, to be sent again.
struct Sent {
  int command;
  int path;
  int code;     // the code it was made with (the old one of a re-key)
  int newCode;  // a re-key's
  Bytes bytes;
};

// The model and its images for the whole run: ModelInit makes the model
// new for every input, and the images are written whole at each use.
DriverModel* Storage() {
  static DriverModel model;
  return &model;
}
std::uint8_t* ImageBuffer(int which) {
  static std::array<Bytes, 2> images = {Bytes(kModelImageLength), Bytes(kModelImageLength)};
  return images[which].data();
}

class Sessions {
 public:
  explicit Sessions(FuzzInput* input) : input_(input) {
    ModelInit(model_, kTransportKey, Draw, input_, Tick, this);
    TakeBaseImage();
  }

  bool Done() const { return input_->empty(); }

  void Step() {
    ++steps_;
    const std::uint8_t selector = input_->Byte();
    if (selector == 0xFF) {
      Restart();
      return;
    }
    switch (selector % 5) {
      case 0:
        Reconnect(input_->Byte() % kClients);
        break;
      case 1:
        DrawNonce();
        break;
      case 2:
        SealedCommand();
        break;
      case 3:
        SendAgain();
        break;
      default:
        PathCommand();
        break;
    }
  }

  void Finish() {
    CheckLists();
    ModelWipe(model_);
  }

 private:
  static void Draw(void* input, std::uint8_t* bytes, std::uint32_t length) {
    for (std::uint32_t i = 0; i < length; ++i) bytes[i] = static_cast<FuzzInput*>(input)->Byte();
  }
  // A second a step, so that entries guessed at rest and wake again.
  static std::uint64_t Tick(void* run) { return static_cast<Sessions*>(run)->steps_ * 1000; }

  std::uint32_t Handle(int client) {
    if (handles_[client] == kNoModelHandle) handles_[client] = ModelOpen(model_);
    return handles_[client];
  }

  void Reconnect(int client) {
    ModelClose(model_, handles_[client]);
    handles_[client] = kNoModelHandle;
  }

  // One request on a client's handle: whether it was served, the answer
  // in `out`.
  bool Control(int client, std::uint32_t code, const Bytes& in, std::uint8_t* out,
               std::uint32_t outLength) {
    std::uint32_t returned = 0;
    return ModelControl(model_, Handle(client), code, in.empty() ? nullptr : in.data(),
                        static_cast<std::uint32_t>(in.size()), out, outLength, &returned);
  }

  void DrawNonce() {
    const int client = input_->Byte() % kClients;
    const Command& command = kCommands[input_->Byte() % kCommandCount];
    std::uint8_t nonce = 0;
    if (!Control(client, command.nonceCode, {}, &nonce, kNonceLength)) nonce = 0;
    lastNonce_[{client, command.nonceCode}] = nonce;
  }

  // A request as the library makes it, with the nonce its client drew last
  // for its class, or now and then any nonce.
  void SealedCommand() {
    const int client = input_->Byte() % kClients;
    Sent sent;
    sent.command = input_->Byte() % kCommandCount;
    sent.path = input_->Byte() % kPathCount;
    sent.code = input_->Byte() % kCodeCount;
    sent.newCode = input_->Byte() % kCodeCount;
    const Command& command = kCommands[sent.command];
    const std::uint8_t pick = input_->Byte();
    const std::int32_t nonce = static_cast<std::int8_t>(
        (pick & 1) != 0 ? lastNonce_[{client, command.nonceCode}] : input_->Byte());
    sent.bytes = Build(command.kind, sent, nonce);
    Send(client, sent);
    if (history_.size() < 64) history_.push_back(sent);
  }

  static Bytes Build(Kind kind, const Sent& sent, std::int32_t nonce) {
    const char* code = kCodes[sent.code];
    const char* path = kPaths[sent.path];
    if (kind == Kind::kAdmission) {
      AdmissionRequest request;
      Check(BuildAdmissionRequest(code, path, nonce, kTransportKey, &request), "memory");
      return BytesOf(request);
    }
    if (kind == Kind::kRemoval) {
      RemovalRequest request;
      Check(BuildRemovalRequest(code, path, nonce, &request), "memory");
      return BytesOf(request);
    }
    RekeyRequest request;
    Check(BuildRekeyRequest(code, kCodes[sent.newCode], path, nonce, &request), "memory");
    return BytesOf(request);
  }

  template <typename Request>
  static Bytes BytesOf(const Request& request) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&request);
    return Bytes(bytes, bytes + sizeof request);
  }

  // A request sent before, on any client: its client may have drawn the
  // nonce it was made with again.
  void SendAgain() {
    const int client = input_->Byte() % kClients;
    const std::uint8_t pick = input_->Byte();
    if (history_.empty()) return;
    Send(client, history_[pick % history_.size()]);
  }

  // Sends the request and judges the reply against the reference.
  void Send(int client, const Sent& sent) {
    const Command& command = kCommands[sent.command];
    const std::uint32_t revision = ModelRevision(model_);
    char reply[kReplyLength] = {};
    Control(client, command.code, sent.bytes, reinterpret_cast<std::uint8_t*>(reply),
            kReplyLength);
    const bool done = std::strcmp(reply, command.done) == 0;
    const bool changed = ModelRevision(model_) != revision;
    const Key key{static_cast<int>(command.list), sent.path, sent.code};
    std::deque<Bytes>& taken = taken_[key];
    const bool takenBefore = std::find(taken.begin(), taken.end(), sent.bytes) != taken.end();
    const Entry entry{static_cast<int>(command.list), sent.path};
    const auto held = entries_.find(entry);
    if (done && !changed) {
      Check(command.kind == Kind::kRekey && sent.newCode == sent.code && takenBefore &&
                held != entries_.end() && held->second == sent.code,
            "only a re-key to the code held, taken before, is done without a change");
      return;
    }
    Check(done == changed, "the lists change exactly when the reply says so");
    if (!done) return;
    NoteChange();
    Check(!takenBefore, "no request is taken twice while its row holds it");
    taken.push_back(sent.bytes);
    if (taken.size() > kModelRowRequests) taken.pop_front();
    switch (command.kind) {
      case Kind::kAdmission:
        Check(held == entries_.end(), "a path is admitted once");
        entries_[entry] = sent.code;
        break;
      case Kind::kRemoval:
        Check(held != entries_.end() && held->second == sent.code,
              "no removal without the entry's code");
        entries_.erase(entry);
        break;
      case Kind::kRekey:
        Check(held != entries_.end() && held->second == sent.code,
              "no re-key without the entry's code");
        held->second = sent.newCode;
        break;
    }
  }

  // A non-controlled directory added or removed: no code, no record.
  void PathCommand() {
    const int client = input_->Byte() % kClients;
    const bool add = (input_->Byte() & 1) != 0;
    const int path = input_->Byte() % kPathCount;
    PathRequest request{};
    std::memcpy(request.path, kPaths[path], std::strlen(kPaths[path]));
    const std::uint32_t revision = ModelRevision(model_);
    char reply[kReplyLength] = {};
    Control(client, add ? ioctl::kAddNoCtrl : ioctl::kDeleteNoCtrl, BytesOf(request),
            reinterpret_cast<std::uint8_t*>(reply), kReplyLength);
    const bool done = std::strcmp(reply, add ? reply::kAddNoCtrlSucceeded
                                             : reply::kDeleteNoCtrlSucceeded) == 0;
    Check(done == (ModelRevision(model_) != revision),
          "the lists change exactly when the reply says so");
    if (!done) return;
    NoteChange();
    const Entry entry{static_cast<int>(ListKind::kNoCtrl), path};
    Check((entries_.count(entry) == 0) == add, "a directory is added once and removed once");
    if (add) {
      entries_[entry] = -1;
    } else {
      entries_.erase(entry);
    }
  }

  // The change's record, for a restart from the last image; a change that
  // wrote every row has none, and the image is taken again.
  void NoteChange() {
    Bytes record(kModelChangeRecordLength);
    if (ModelSaveChange(model_, ModelLastChange(model_), record.data())) {
      records_.push_back(record);
    } else {
      Check(ModelLastChange(model_).row == kModelAllRows, "every change has its record");
      TakeBaseImage();
    }
  }

  void TakeBaseImage() {
    ModelSaveImage(model_, ImageBuffer(0));
    records_.clear();
  }

  // The host restarts: every handle closed, the lists and record read
  // back from the image saved now, or from the last image and the records
  // of the changes since.
  void Restart() {
    std::uint8_t* saved = ImageBuffer(1);
    ModelSaveImage(model_, saved);
    const bool fromJournal = (input_->Byte() & 1) != 0;
    ModelWipe(model_);
    ModelInit(model_, kTransportKey, Draw, input_, Tick, this);
    handles_ = {};
    lastNonce_.clear();
    if (fromJournal) {
      Check(ModelRestoreImage(model_, ImageBuffer(0), kModelImageLength), "the image is read");
      for (const Bytes& record : records_) {
        Check(ModelRestoreChange(model_, record.data(), kModelChangeRecordLength),
              "every record is read");
      }
    } else {
      Check(ModelRestoreImage(model_, saved, kModelImageLength), "the image is read");
    }
    std::uint8_t* restored = ImageBuffer(0);
    ModelSaveImage(model_, restored);
    Check(std::memcmp(restored, saved, kModelImageLength) == 0,
          "a restart gives the state saved, byte for byte");
    records_.clear();
    CheckLists();
  }

  // The model's lists are the reference's.
  void CheckLists() {
    static Bytes snapshot(kSnapshotLength);
    constexpr std::uint32_t kListCodes[] = {ioctl::kListObjects, ioctl::kListProcesses,
                                            ioctl::kListNoCtrl};
    for (int list = 0; list < static_cast<int>(kListKinds); ++list) {
      Check(Control(0, kListCodes[list], {}, snapshot.data(), kSnapshotLength), "a list is served");
      std::map<std::string, int> listed;
      for (std::uint32_t slot = 0; slot < kSlotCount; ++slot) {
        const char* path = reinterpret_cast<const char*>(snapshot.data() + slot * kSlotLength);
        if (path[0] != 0) ++listed[path];
      }
      for (int path = 0; path < kPathCount; ++path) {
        const int count = listed.count(kPaths[path]) != 0 ? listed[kPaths[path]] : 0;
        Check(count == static_cast<int>(entries_.count({list, path})),
              "the lists hold what the replies said");
      }
      Check(listed.size() == static_cast<std::size_t>(std::count_if(
                                 entries_.begin(), entries_.end(),
                                 [&](const auto& entry) { return entry.first.first == list; })),
            "the lists hold nothing else");
    }
  }

  using Key = std::tuple<int, int, int>;  // list, path, code
  using Entry = std::pair<int, int>;      // list, path

  FuzzInput* input_;
  DriverModel* model_ = Storage();
  std::uint64_t steps_ = 0;
  std::array<std::uint32_t, kClients> handles_{};
  std::map<std::pair<int, std::uint32_t>, std::uint8_t> lastNonce_;  // client, nonce code
  std::vector<Sent> history_;
  std::map<Key, std::deque<Bytes>> taken_;  // the last requests taken under each key
  std::map<Entry, int> entries_;            // each entry's code, -1 for a directory
  std::vector<Bytes> records_;              // of the changes since the base image
};

}  // namespace
}  // namespace kelvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvane::fuzz;
  FuzzInput input(data, size);
  Sessions sessions(&input);
  while (!sessions.Done()) sessions.Step();
  sessions.Finish();
  FakePlatform& fake = FakePlatform::Instance();
  CheckNothingLeft(fake);
  fake.Reset();
  return 0;
}
