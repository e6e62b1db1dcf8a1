// The handles and the dispatch of requests: every request is checked
// against its code's row of the control-code table (input and output
// length exactly as the protocol fixes them) before anything in the model
// looks at it.
#include "driver/model/model.h"

#include "base/wipe.h"
#include "driver/model/commands.h"
#include "driver/model/entries.h"
#include "driver/model/nonces.h"
#include "wire/control_codes.h"

namespace kelvane {
namespace {

// What the model does with each command code; the kind of every code, and
// its lengths, come from the control-code table.
struct CommandRow {
  uint32_t code;
  model::Command command;
};

constexpr CommandRow kCommands[] = {
    {ioctl::kAddObject, model::Admit},         {ioctl::kDeleteObject, model::Remove},
    {ioctl::kRekeyObject, model::Rekey},       {ioctl::kAddNoCtrl, model::AddPath},
    {ioctl::kDeleteNoCtrl, model::RemovePath}, {ioctl::kAddProcess, model::Admit},
    {ioctl::kDeleteProcess, model::Remove},
};

model::Command CommandOf(uint32_t code) {
  for (const CommandRow& row : kCommands) {
    if (row.code == code) return row.command;
  }
  return nullptr;
}

constexpr bool HasCommand(uint32_t code) {
  for (const CommandRow& row : kCommands) {
    if (row.code == code) return true;
  }
  return false;
}

constexpr bool EveryCommandServed() {
  for (const ControlCode& row : kControlCodes) {
    if (row.exchange == Exchange::kCommand && !HasCommand(row.code)) return false;
  }
  return true;
}
static_assert(EveryCommandServed(), "a command code without its command");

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
uint32_t Serve(DriverModel* model, ModelHandleState* handle, const ControlCode& row,
               const uint8_t* in, uint8_t* out) {
  switch (row.exchange) {
    case Exchange::kNonce:
      return model::IssueNonce(model, handle, row.nonceClass(), out) ? kNonceLength : 0;
    case Exchange::kList:
      model::WriteSnapshot(model->lists[IndexOf(row.list())], out);
      return kSnapshotLength;
    case Exchange::kCommand: {
      const char* text = CommandOf(row.code)(model, handle, row.list(), in);
      return text != nullptr ? WriteReply(text, out) : 0;
    }
  }
  return 0;
}

}  // namespace

void ModelInit(DriverModel* model, const uint8_t transportKey[kSm4KeyLength], ModelRandom random,
               void* randomContext, ModelClock clock, void* clockContext) {
  SecureWipeObject(*model);
  Sm4ExpandKey(transportKey, &model->transportKey);
  model->random = random;
  model->randomContext = randomContext;
  model->clock = clock;
  model->clockContext = clockContext;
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
  const ControlCode* row = FindControlCode(code);
  if (state == nullptr || row == nullptr) return false;
  if (inLength != row->inLength || outLength != row->outLength) return false;
  if ((inLength != 0 && in == nullptr) || out == nullptr) return false;
  *returned = Serve(model, state, *row, in, out);
  return *returned != 0;
}

uint32_t ModelRevision(const DriverModel* model) { return model->revision; }

uint32_t ModelRefusals(const DriverModel* model, ModelRefusal why) {
  return model->refusals[static_cast<uint32_t>(why)];
}

const ModelChangeNote& ModelLastNote(const DriverModel* model) { return model->changed; }

}  // namespace kelvane
