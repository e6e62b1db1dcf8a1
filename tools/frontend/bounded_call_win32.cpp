#include <windows.h>

#include <memory>
#include <new>

#include "tools/frontend/bounded_call.h"
#include "tools/frontend/win32_handles.h"

namespace kelvane::frontend {
namespace {

using Job = std::function<void()>;

DWORD WINAPI RunJob(void* raw) {
  const std::unique_ptr<Job> job(static_cast<Job*>(raw));
  try {
    (*job)();
  } catch (...) {  // out of memory: the call's results stay as they were
  }
  return 0;
}

// The library stays loaded whatever its loader does: a call left behind
// returns into it.
void KeepLoaded(const Api& api) {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCSTR>(api.FreeFileList), &module);
}

}  // namespace

bool RunBounded(const Api& api, std::function<void()> call) {
  auto* job = new (std::nothrow) Job(std::move(call));
  const UniqueHandle thread(job != nullptr ? CreateThread(nullptr, 0, RunJob, job, 0, nullptr)
                                           : nullptr);
  if (!thread) {  // no thread: the call runs here, unbounded
    if (job != nullptr) {
      (*job)();
      delete job;
    } else {
      call();
    }
    return true;
  }
  const bool ended = WaitForSingleObject(
                         thread.get(), static_cast<DWORD>(kDeviceTimeout.count())) == WAIT_OBJECT_0;
  if (!ended) {
    // A driver that honours cancellation ends the call now; one that
    // stalls does not, and the call is left behind.
    CancelSynchronousIo(thread.get());
    KeepLoaded(api);
  }
  return ended;
}

}  // namespace kelvane::frontend
