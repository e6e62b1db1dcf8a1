// Controlled objects: files and directories that the driver protects, each
// under its own authorization code.
#include "kelvane.h"
#include "src/channel/reply.h"
#include "src/commands/sealed_command.h"
#include "wire/control_codes.h"
#include "wire/reply_texts.h"

namespace kelvane {
namespace {

// Replies are compared whole, so a text that is merely the beginning of another cannot match in
// its place, and row order matters only for identical texts.
constexpr ReplyRow kAddReplies[] = {
    {reply::kAddObjectFailed, KELVANE_OBJECT_ADD_REFUSED},
    {reply::kObjectExists, KELVANE_OBJECT_ADD_EXISTS},
    {reply::kAddObjectSucceeded, KELVANE_OBJECT_ADD_ADDED},
};

constexpr ReplyRow kDeleteReplies[] = {
    {reply::kDeleteObjectSucceeded, KELVANE_OBJECT_DELETE_REMOVED},
    {reply::kDeleteObjectFailed, KELVANE_OBJECT_DELETE_REFUSED},
};

// The driver's failure text gives NOT_DONE, like an unknown reply.
constexpr ReplyRow kUpdateReplies[] = {
    {reply::kRekeySucceeded, KELVANE_OBJECT_UPDATE_CHANGED},
    {reply::kRekeyFailed, KELVANE_OBJECT_UPDATE_NOT_DONE},
    {reply::kObjectMissing, KELVANE_OBJECT_UPDATE_NO_OBJECT},
    {reply::kWrongCode, KELVANE_OBJECT_UPDATE_WRONG_CODE},
};

}  // namespace
}  // namespace kelvane

using namespace kelvane;

extern "C" KELVANE_API int KELVANE_CALL OnAddDirectory(const char* code, const char* path) {
  return AdmissionResult(ioctl::kAddObject, code, path, kAddReplies, KELVANE_OBJECT_ADD_NOT_DONE);
}

extern "C" KELVANE_API int KELVANE_CALL OnDelete(const char* code, const char* path) {
  return RemovalResult(ioctl::kDeleteObject, code, path, kDeleteReplies,
                       KELVANE_OBJECT_DELETE_NOT_DONE);
}

extern "C" KELVANE_API int KELVANE_CALL OnUpdate(const char* oldCode, const char* newCode,
                                                 const char* path) {
  ReplyText reply;
  if (!SendRekey(ioctl::kRekeyObject, oldCode, newCode, path, &reply)) {
    return KELVANE_OBJECT_UPDATE_NOT_DONE;
  }
  return MapReply(reply, kUpdateReplies, KELVANE_OBJECT_UPDATE_NOT_DONE);
}
