// Controlled objects: files and directories that the driver protects, each
// under its own authorization code.
#include "kelvane.h"
#include "src/channel/reply.h"
#include "src/commands/sealed_command.h"
#include "wire/control_codes.h"
#include "wire/reply_texts.h"

namespace kelvane {
namespace {

constexpr ReplyRow kAddReplies[] = {
    {reply::kAddObjectFailed, 2},
    {reply::kObjectExists, 3},
    {reply::kAddObjectSucceeded, 1},
};

constexpr ReplyRow kDeleteReplies[] = {
    {reply::kDeleteObjectSucceeded, 1},
    {reply::kDeleteObjectFailed, 2},
};

// The driver's failure text gives 0, like an unknown reply; 2 is a wrong code.
constexpr ReplyRow kUpdateReplies[] = {
    {reply::kRekeySucceeded, 1},
    {reply::kRekeyFailed, 0},
    {reply::kObjectMissing, 3},
    {reply::kWrongCode, 2},
};

constexpr int kOtherReply = 0;

}  // namespace
}  // namespace kelvane

using namespace kelvane;

extern "C" KELVANE_API int KELVANE_CALL OnAddDirectory(const char* code, const char* path) {
  return AdmissionResult(code::kAddObject, code, path, kAddReplies, kOtherReply);
}

extern "C" KELVANE_API int KELVANE_CALL OnDelete(const char* code, const char* path) {
  return RemovalResult(code::kDeleteObject, code, path, kDeleteReplies, kOtherReply);
}

extern "C" KELVANE_API int KELVANE_CALL OnUpdate(const char* oldCode, const char* newCode,
                                                 const char* path) {
  ReplyText reply;
  if (!SendRekey(code::kRekeyObject, oldCode, newCode, path, &reply)) return 0;
  return MapReply(reply, kUpdateReplies, kOtherReply);
}
