#include "src/commands/sealed_command.h"

#include "src/channel/device.h"
#include "src/channel/nonce.h"
#include "src/commands/path_field.h"
#include "src/commands/sealed_records.h"
#include "src/platform/heap_buffer.h"
#include "transport_key.h"

namespace kelvane {
namespace {

// Opens the device and fetches the nonce, then builds a Request with
// `build(nonce, request)` and sends it with `controlCode` over the same
// session. The device is closed first, and then the request is wiped and
// released.
template <typename Request, typename Build>
bool SendSealed(NonceClass nonceClass, uint32_t controlCode, const Build& build, ReplyText* reply) {
  DeviceSession device;
  if (!device || !FetchNonce(device, nonceClass)) return false;
  HeapBuffer<Request> request;
  const bool built = request && build(StoredNonce(nonceClass), request.get());
  if (built) device.SendCommand(controlCode, request.get(), sizeof(Request), reply);
  device.Close();
  return built;
}

}  // namespace

bool SendAdmission(uint32_t controlCode, const char* code, const char* path, ReplyText* reply) {
  if (code == nullptr || !FitsPathField(path)) return false;
  return SendSealed<AdmissionRequest>(
      NonceClass::kAdd, controlCode,
      [&](int32_t nonce, AdmissionRequest* request) {
        return BuildAdmissionRequest(code, path, nonce, kTransportKey, request);
      },
      reply);
}

bool SendRemoval(uint32_t controlCode, const char* code, const char* path, ReplyText* reply) {
  if (code == nullptr || !FitsPathField(path)) return false;
  return SendSealed<RemovalRequest>(
      NonceClass::kObj, controlCode,
      [&](int32_t nonce, RemovalRequest* request) {
        return BuildRemovalRequest(code, path, nonce, request);
      },
      reply);
}

bool SendRekey(uint32_t controlCode, const char* oldCode, const char* newCode, const char* path,
               ReplyText* reply) {
  if (oldCode == nullptr || newCode == nullptr || !FitsPathField(path)) return false;
  return SendSealed<RekeyRequest>(
      NonceClass::kPw, controlCode,
      [&](int32_t nonce, RekeyRequest* request) {
        return BuildRekeyRequest(oldCode, newCode, path, nonce, request);
      },
      reply);
}

}  // namespace kelvane
