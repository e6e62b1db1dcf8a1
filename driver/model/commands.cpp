#include "driver/model/commands.h"

#include "src/commands/reply_texts.h"
#include "src/crypto/wipe.h"
#include "driver/model/bytes.h"
#include "driver/model/nonces.h"
#include "driver/model/own_texts.h"
#include "driver/model/seal.h"

namespace kelvane::model {
namespace {

struct ListTexts {
  const char* added;
  const char* exists;
  const char* addFailed;
  const char* removed;
  const char* removeFailed;
};

constexpr ListTexts kTexts[kListKinds] = {
    {reply::kAddObjectSucceeded, reply::kObjectExists, reply::kAddObjectFailed,
     reply::kDeleteObjectSucceeded, reply::kDeleteObjectFailed},
    {reply::kAddProcessSucceeded, reply::kProcessExists, reply::kAddProcessFailed,
     reply::kDeleteProcessSucceeded, kDeleteProcessFailed},
    {reply::kAddNoCtrlSucceeded, reply::kNoCtrlExists, kAddNoCtrlFailed,
     reply::kDeleteNoCtrlSucceeded, kDeleteNoCtrlFailed},
};

// Enters a verified path. An empty path would be a free slot, so it fails.
const char* Insert(DriverModel* model, ListKind list, const uint8_t* path,
                   const uint8_t digest[kDigestLength]) {
  const ListTexts& texts = kTexts[list];
  if (path[0] == 0) return texts.addFailed;
  if (FindEntry(&model->lists[list], path) != nullptr) return texts.exists;
  ModelEntry* slot = FreeSlot(&model->lists[list]);
  if (slot == nullptr) return texts.addFailed;
  StoreEntry(slot, path, digest);
  ++model->revision;
  return texts.added;
}

const char* Erase(DriverModel* model, ListKind list, ModelEntry* entry) {
  EraseEntry(entry);
  ++model->revision;
  return kTexts[list].removed;
}

template <typename Request>
const Request& As(const uint8_t* request) {
  return *reinterpret_cast<const Request*>(request);
}

}  // namespace

const char* Admit(DriverModel* model, ModelHandleState* handle, ListKind list,
                  const uint8_t* bytes) {
  const auto& request = As<AdmissionRequest>(bytes);
  if (!HasNul(request.path)) return nullptr;
  if (!SpendNonce(handle, kClassAdd, request.nonce)) return kTexts[list].addFailed;
  uint8_t digest[kDigestLength];
  if (!OpenAdmission(model->transportKey, request, digest)) return kTexts[list].addFailed;
  const char* answer = Insert(model, list, request.path, digest);
  SecureWipeObject(digest);
  return answer;
}

const char* Remove(DriverModel* model, ModelHandleState* handle, ListKind list,
                   const uint8_t* bytes) {
  const auto& request = As<RemovalRequest>(bytes);
  if (!HasNul(request.path)) return nullptr;
  if (!SpendNonce(handle, kClassObj, request.nonce)) return kTexts[list].removeFailed;
  ModelEntry* entry = FindEntry(&model->lists[list], request.path);
  if (entry == nullptr || !RemovalMatches(entry->digest, request)) {
    return kTexts[list].removeFailed;
  }
  return Erase(model, list, entry);
}

const char* Rekey(DriverModel* model, ModelHandleState* handle, ListKind list,
                  const uint8_t* bytes) {
  const auto& request = As<RekeyRequest>(bytes);
  if (!HasNul(request.path)) return nullptr;
  if (!SpendNonce(handle, kClassPw, request.nonce)) return reply::kRekeyFailed;
  ModelEntry* entry = FindEntry(&model->lists[list], request.path);
  if (entry == nullptr) return reply::kObjectMissing;
  uint8_t newDigest[kDigestLength];
  if (!OpenRekey(entry->digest, request, newDigest)) return reply::kWrongCode;
  CopyBytes(entry->digest, newDigest, kDigestLength);
  SecureWipeObject(newDigest);
  ++model->revision;
  return reply::kRekeySucceeded;
}

const char* AddPath(DriverModel* model, ModelHandleState* /*handle*/, ListKind list,
                    const uint8_t* bytes) {
  const auto& request = As<PathRequest>(bytes);
  if (!HasNul(request.path)) return nullptr;
  constexpr uint8_t kNoDigest[kDigestLength] = {};
  return Insert(model, list, request.path, kNoDigest);
}

const char* RemovePath(DriverModel* model, ModelHandleState* /*handle*/, ListKind list,
                       const uint8_t* bytes) {
  const auto& request = As<PathRequest>(bytes);
  if (!HasNul(request.path)) return nullptr;
  ModelEntry* entry = FindEntry(&model->lists[list], request.path);
  if (entry == nullptr) return kTexts[list].removeFailed;
  return Erase(model, list, entry);
}

}  // namespace kelvane::model
