// Non-controlled directories: the path alone, neither sealed nor bound to a
// nonce.
#include "kelvane.h"
#include "src/channel/device.h"
#include "src/commands/path_field.h"
#include "src/platform/heap_buffer.h"
#include "wire/control_codes.h"
#include "wire/reply_texts.h"

namespace kelvane {
namespace {

constexpr ReplyRow kAddReplies[] = {
    {reply::kAddNoCtrlSucceeded, KELVANE_NOCTRL_ADD_ADDED},
    {reply::kNoCtrlExists, KELVANE_NOCTRL_ADD_EXISTS},
};

// The delete is told a success by the first 16 bytes of its text alone.
constexpr uint32_t kDeletePrefixLength = 16;

// Opens the device, sends the path, closes the device, and then wipes and
// releases the request. False when nothing was sent: the path does not
// fit, the device did not open, or no memory.
bool RunPathCommand(uint32_t code, const char* path, ReplyText* reply) {
  if (!FitsPathField(path)) return false;
  DeviceSession device;
  if (!device) return false;
  HeapBuffer<PathRequest> request;
  if (request) {
    CopyPath(path, request->path);
    device.SendCommand(code, request.get(), sizeof(PathRequest), reply);
  }
  device.Close();
  return static_cast<bool>(request);
}

}  // namespace
}  // namespace kelvane

using namespace kelvane;

extern "C" KELVANE_API int KELVANE_CALL OnNoCtrlAdd(const char* path) {
  ReplyText reply;
  if (!RunPathCommand(ioctl::kAddNoCtrl, path, &reply)) return KELVANE_NOCTRL_ADD_NOT_SENT;
  return MapReply(reply, kAddReplies, KELVANE_NOCTRL_ADD_OTHER);
}

extern "C" KELVANE_API int KELVANE_CALL OnNoCtrlDel(const char* path) {
  ReplyText reply;
  if (!RunPathCommand(ioctl::kDeleteNoCtrl, path, &reply)) return KELVANE_NOCTRL_DEL_NOT_SENT;
  return ReplyStartsWith(reply, reply::kDeleteNoCtrlSucceeded, kDeletePrefixLength)
             ? KELVANE_NOCTRL_DEL_DELETED
             : KELVANE_NOCTRL_DEL_OTHER;
}
