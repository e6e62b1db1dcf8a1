#include "driver/model/commands.h"

#include "base/bytes.h"
#include "base/wipe.h"
#include "driver/model/accepted_requests.h"
#include "driver/model/nonces.h"
#include "driver/model/path_fields.h"
#include "driver/model/seal.h"
#include "driver/model/wrong_codes.h"
#include "wire/reply_texts.h"

namespace kelvane::model {
namespace {

struct ListTexts {
  const char* added;
  const char* exists;
  const char* addFailed;
  const char* removed;
  const char* removeFailed;
};

// Indexed by IndexOf, so the rows must stand in the same order as the lists of DriverModel.
constexpr ListTexts kTexts[kListKinds] = {
    {reply::kAddObjectSucceeded, reply::kObjectExists, reply::kAddObjectFailed,
     reply::kDeleteObjectSucceeded, reply::kDeleteObjectFailed},
    {reply::kAddProcessSucceeded, reply::kProcessExists, reply::kAddProcessFailed,
     reply::kDeleteProcessSucceeded, reply::kDeleteProcessFailed},
    {reply::kAddNoCtrlSucceeded, reply::kNoCtrlExists, reply::kAddNoCtrlFailed,
     reply::kDeleteNoCtrlSucceeded, reply::kDeleteNoCtrlFailed},
};

const ListTexts& TextsOf(ListKind list) { return kTexts[IndexOf(list)]; }
ModelList* ListOf(DriverModel* model, ListKind list) { return &model->lists[IndexOf(list)]; }

// Enters a verified path. An empty path would be a free slot, and a path
// holding a control byte names no file, so both fail.
const char* Insert(DriverModel* model, ListKind list, const uint8_t* path,
                   const uint8_t digest[kDigestLength]) {
  const ListTexts& texts = TextsOf(list);
  if (path[0] == 0 || HoldsControlByte(path)) return texts.addFailed;
  if (FindEntry(ListOf(model, list), path) != nullptr) return texts.exists;
  ModelEntry* slot = FreeSlot(ListOf(model, list));
  if (slot == nullptr) return texts.addFailed;
  StoreEntry(slot, path, digest);
  NoteChange(model, slot, ModelAction::kAdd);
  return texts.added;
}

const char* Erase(DriverModel* model, ListKind list, ModelEntry* entry) {
  NoteChange(model, entry, ModelAction::kRemove);
  EraseEntry(entry);
  return TextsOf(list).removed;
}

// Counts the refusal of a sealed request; its reply.
const char* Refuse(DriverModel* model, ModelRefusal why, const char* reply) {
  ++model->refusals[static_cast<uint32_t>(why)];
  return reply;
}

// Counts a wrong code on the entry, then refuses.
const char* RefuseWrongCode(DriverModel* model, const ModelEntry* entry, const char* reply) {
  NoteWrongCode(model, entry);
  return Refuse(model, ModelRefusal::kSeal, reply);
}

// Views the caller's buffer as a request without a copy or a length check; ModelControl has
// already compared the length with the control-code table.
template <typename Request>
const Request& As(const uint8_t* request) {
  return *reinterpret_cast<const Request*>(request);
}

}  // namespace

const char* Admit(DriverModel* model, ModelHandleState* handle, ListKind list,
                  const uint8_t* bytes) {
  const auto& request = As<AdmissionRequest>(bytes);
  // Comes before the nonce is spent, so a malformed path costs the handle nothing and is not
  // counted as a refusal.
  if (!HasNul(request.path)) return nullptr;
  const ListTexts& texts = TextsOf(list);
  if (!SpendNonce(handle, NonceClass::kAdd, request.nonce)) {
    return Refuse(model, ModelRefusal::kNonce, texts.addFailed);
  }
  uint8_t digest[kDigestLength];
  if (!OpenAdmission(model->transportKey, request, digest)) {
    return Refuse(model, ModelRefusal::kSeal, texts.addFailed);
  }
  const RowKey key = KeyOf(list, request.path, digest);
  const char* answer = AcceptedBefore(model->accepted, key, &request, sizeof request)
                           ? Refuse(model, ModelRefusal::kReplay, texts.addFailed)
                           : Insert(model, list, request.path, digest);
  SecureWipeObject(digest);
  // Compares addresses, not text: Insert returns pointers from this same row. An admission that
  // met a duplicate or a full list is not recorded, as it changed nothing.
  if (answer == texts.added) {
    RecordAccepted(model, model->changedSlot, key, &request, sizeof request, &key);
  }
  return answer;
}

const char* Remove(DriverModel* model, ModelHandleState* handle, ListKind list,
                   const uint8_t* bytes) {
  const auto& request = As<RemovalRequest>(bytes);
  if (!HasNul(request.path)) return nullptr;
  const ListTexts& texts = TextsOf(list);
  if (!SpendNonce(handle, NonceClass::kObj, request.nonce)) {
    return Refuse(model, ModelRefusal::kNonce, texts.removeFailed);
  }
  ModelEntry* entry = FindEntry(ListOf(model, list), request.path);
  if (entry == nullptr) return texts.removeFailed;
  if (Rests(*model, entry)) return Refuse(model, ModelRefusal::kResting, texts.removeFailed);
  if (!RemovalMatches(entry->digest, request)) {
    return RefuseWrongCode(model, entry, texts.removeFailed);
  }
  const RowKey key = KeyOf(list, request.path, entry->digest);
  if (AcceptedBefore(model->accepted, key, &request, sizeof request)) {
    return Refuse(model, ModelRefusal::kReplay, texts.removeFailed);
  }
  const char* answer = Erase(model, list, entry);
  RecordAccepted(model, model->changedSlot, key, &request, sizeof request, nullptr);
  return answer;
}

const char* Rekey(DriverModel* model, ModelHandleState* handle, ListKind list,
                  const uint8_t* bytes) {
  const auto& request = As<RekeyRequest>(bytes);
  if (!HasNul(request.path)) return nullptr;
  if (!SpendNonce(handle, NonceClass::kPw, request.nonce)) {
    return Refuse(model, ModelRefusal::kNonce, reply::kRekeyFailed);
  }
  ModelEntry* entry = FindEntry(ListOf(model, list), request.path);
  if (entry == nullptr) return reply::kObjectMissing;
  // A resting entry's code is not looked at, so the reply cannot say it is wrong.
  if (Rests(*model, entry)) return Refuse(model, ModelRefusal::kResting, reply::kRekeyFailed);
  uint8_t newDigest[kDigestLength];
  if (!OpenRekey(entry->digest, request, newDigest)) {
    return RefuseWrongCode(model, entry, reply::kWrongCode);
  }
  const RowKey key = KeyOf(list, request.path, entry->digest);
  if (AcceptedBefore(model->accepted, key, &request, sizeof request)) {
    // A re-key to the code the entry holds, as a rotation run again sends
    // it, changes nothing: sent again with a nonce it had before, it is
    // answered as done, and as a replay it does no harm. Nothing is noted,
    // so its entry's wrong codes still count.
    const bool unchanged = EqualInConstantTime(newDigest, entry->digest, kDigestLength);
    SecureWipeObject(newDigest);
    if (unchanged) return reply::kRekeySucceeded;
    return Refuse(model, ModelRefusal::kReplay, reply::kRekeyFailed);
  }
  const RowKey pinned = KeyOf(list, request.path, newDigest);
  CopyBytes(entry->digest, newDigest, kDigestLength);
  SecureWipeObject(newDigest);
  NoteChange(model, entry, ModelAction::kRekey);
  RecordAccepted(model, model->changedSlot, key, &request, sizeof request, &pinned);
  return reply::kRekeySucceeded;
}

const char* AddPath(DriverModel* model, ModelHandleState* /*handle*/, ListKind list,
                    const uint8_t* bytes) {
  const auto& request = As<PathRequest>(bytes);
  if (!HasNul(request.path)) return nullptr;
  // IsWellFormed demands a zero digest in the list without codes, so any other value here would
  // make a saved image fail to restore.
  constexpr uint8_t kNoDigest[kDigestLength] = {};
  return Insert(model, list, request.path, kNoDigest);
}

const char* RemovePath(DriverModel* model, ModelHandleState* /*handle*/, ListKind list,
                       const uint8_t* bytes) {
  const auto& request = As<PathRequest>(bytes);
  if (!HasNul(request.path)) return nullptr;
  ModelEntry* entry = FindEntry(ListOf(model, list), request.path);
  if (entry == nullptr) return TextsOf(list).removeFailed;
  return Erase(model, list, entry);
}

}  // namespace kelvane::model
