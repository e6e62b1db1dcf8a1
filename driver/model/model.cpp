// The control-code table and the handles: every request is checked against
// its code's row (input and output length exactly as the protocol fixes
// them) before anything in the model looks at it.
#include "driver/model/model.h"

#include "src/crypto/wipe.h"
#include "driver/model/bytes.h"
#include "driver/model/commands.h"
#include "driver/model/entries.h"
#include "driver/model/nonces.h"

namespace kelvane {
namespace {

using model::ListKind;
using model::NonceClass;

enum class Exchange { kNonce, kCommand, kList };

struct ControlRow {
  uint32_t code;
  Exchange exchange;
  uint32_t inLength;
  uint32_t outLength;
  uint32_t argument;  // the nonce class, or the list
  model::Command command;
};

constexpr ControlRow Nonce(uint32_t code, NonceClass nonceClass) {
  return {code, Exchange::kNonce, 0, kNonceLength, nonceClass, nullptr};
}

constexpr ControlRow Command(uint32_t code, uint32_t inLength, ListKind list,
                             model::Command command) {
  return {code, Exchange::kCommand, inLength, kReplyLength, list, command};
}

constexpr ControlRow List(uint32_t code, ListKind list) {
  return {code, Exchange::kList, 0, kSnapshotLength, list, nullptr};
}

constexpr ControlRow kControls[] = {
    Nonce(code::kNonceAdd, model::kClassAdd),
    Nonce(code::kNonceObj, model::kClassObj),
    Nonce(code::kNoncePw, model::kClassPw),
    Command(code::kAddObject, sizeof(AdmissionRequest), model::kObjects, model::Admit),
    Command(code::kDeleteObject, sizeof(RemovalRequest), model::kObjects, model::Remove),
    Command(code::kRekeyObject, sizeof(RekeyRequest), model::kObjects, model::Rekey),
    Nonce(code::kNonceUpdate, model::kClassUpdate),
    Nonce(code::kNonceDelete, model::kClassDelete),
    List(code::kListObjects, model::kObjects),
    Command(code::kAddNoCtrl, sizeof(PathRequest), model::kNoCtrl, model::AddPath),
    Command(code::kDeleteNoCtrl, sizeof(PathRequest), model::kNoCtrl, model::RemovePath),
    Command(code::kAddProcess, sizeof(AdmissionRequest), model::kProcesses, model::Admit),
    Command(code::kDeleteProcess, sizeof(RemovalRequest), model::kProcesses, model::Remove),
    List(code::kListProcesses, model::kProcesses),
    List(code::kListNoCtrl, model::kNoCtrl),
};

const ControlRow* FindControl(uint32_t code) {
  for (const ControlRow& row : kControls) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

ModelHandleState* FindHandle(DriverModel* model, uint32_t handle) {
  if (handle == kNoModelHandle || handle > kModelHandles) return nullptr;
  ModelHandleState* state = &model->handles[handle - 1];
  return state->open != 0 ? state : nullptr;
}

// The reply text with its NUL; the number of bytes written.
uint32_t WriteReply(const char* text, uint8_t* out) {
  uint32_t length = 0;
  do {
    out[length] = static_cast<uint8_t>(text[length]);
  } while (text[length++] != '\0');
  return length;
}

// The bytes of the answer, 0 when the request is refused.
uint32_t Serve(DriverModel* model, ModelHandleState* handle, const ControlRow& row,
               const uint8_t* in, uint8_t* out) {
  switch (row.exchange) {
    case Exchange::kNonce:
      return model::IssueNonce(*model, handle, static_cast<NonceClass>(row.argument), out)
                 ? kNonceLength
                 : 0;
    case Exchange::kList:
      model::WriteSnapshot(model->lists[row.argument], out);
      return kSnapshotLength;
    case Exchange::kCommand: {
      const char* text = row.command(model, handle, static_cast<ListKind>(row.argument), in);
      return text != nullptr ? WriteReply(text, out) : 0;
    }
  }
  return 0;
}

}  // namespace

void ModelInit(DriverModel* model, const uint8_t transportKey[kSm4KeyLength], ModelRandom random,
               void* randomContext) {
  SecureWipeObject(*model);
  Sm4ExpandKey(transportKey, &model->transportKey);
  model->random = random;
  model->randomContext = randomContext;
}

void ModelWipe(DriverModel* model) { SecureWipeObject(*model); }

uint32_t ModelOpen(DriverModel* model) {
  for (uint32_t i = 0; i < kModelHandles; ++i) {
    ModelHandleState& state = model->handles[i];
    if (state.open == 0) {
      SecureWipeObject(state);
      state.open = 1;
      return i + 1;
    }
  }
  return kNoModelHandle;
}

void ModelClose(DriverModel* model, uint32_t handle) {
  ModelHandleState* state = FindHandle(model, handle);
  if (state != nullptr) SecureWipeObject(*state);
}

bool ModelControl(DriverModel* model, uint32_t handle, uint32_t code, const uint8_t* in,
                  uint32_t inLength, uint8_t* out, uint32_t outLength, uint32_t* returned) {
  *returned = 0;
  ModelHandleState* state = FindHandle(model, handle);
  const ControlRow* row = FindControl(code);
  if (state == nullptr || row == nullptr) return false;
  if (inLength != row->inLength || outLength != row->outLength) return false;
  if ((inLength != 0 && in == nullptr) || out == nullptr) return false;
  *returned = Serve(model, state, *row, in, out);
  return *returned != 0;
}

uint32_t ModelRevision(const DriverModel* model) { return model->revision; }

}  // namespace kelvane
