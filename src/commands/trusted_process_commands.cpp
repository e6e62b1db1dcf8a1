// Trusted processes: programs that may change controlled objects, each
// entered under its own authorization code.
#include "kelvane.h"
#include "src/channel/reply.h"
#include "src/commands/sealed_command.h"
#include "wire/control_codes.h"
#include "wire/reply_texts.h"

namespace kelvane {
namespace {

constexpr ReplyRow kAddReplies[] = {
    {reply::kAddProcessFailed, KELVANE_PROCESS_ADD_REFUSED},
    {reply::kProcessExists, KELVANE_PROCESS_ADD_EXISTS},
    {reply::kAddProcessSucceeded, KELVANE_PROCESS_ADD_ADDED},
};

// The delete knows its success text alone: any other reply means not removed.
constexpr ReplyRow kDeleteReplies[] = {
    {reply::kDeleteProcessSucceeded, KELVANE_PROCESS_DELETE_REMOVED},
};

}  // namespace
}  // namespace kelvane

using namespace kelvane;

extern "C" KELVANE_API int KELVANE_CALL OnAddProcess(const char* code, const char* path) {
  return AdmissionResult(ioctl::kAddProcess, code, path, kAddReplies, KELVANE_PROCESS_ADD_NOT_DONE);
}

// The path comes first here, the reverse of every other sealed command.
extern "C" KELVANE_API int KELVANE_CALL OnPaDelete(const char* path, const char* code) {
  return RemovalResult(ioctl::kDeleteProcess, code, path, kDeleteReplies,
                       KELVANE_PROCESS_DELETE_OTHER);
}
