#include <windows.h>

#include <algorithm>

#include "tools/frontend/change_lock.h"
#include "tools/frontend/win32_handles.h"

namespace kelvane::frontend {
namespace {

// Global, for every session's administrators; Local where this account
// may not create a global object.
HANDLE OpenMutex() {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Global\\kelvane-change-lock");
  return mutex != nullptr ? mutex : CreateMutexW(nullptr, FALSE, L"Local\\kelvane-change-lock");
}

// An abandoned mutex is held all the same: its holder ended.
bool Taken(DWORD wait) { return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED; }

}  // namespace

ChangeLock::ChangeLock(std::chrono::milliseconds patience,
                       const std::function<void(const Message& holder)>& waiting) {
  UniqueHandle mutex(OpenMutex());
  if (!mutex) {
    state_ = State::kFailed;
    error_ = Say("cannot create the lock: error %lu", static_cast<unsigned long>(GetLastError()));
    return;
  }
  // A mutex does not tell who holds it.
  const Message holder = Say("another process");
  DWORD wait = WaitForSingleObject(mutex.get(), 0);
  if (wait == WAIT_TIMEOUT && patience.count() > 0) {
    waiting(holder);
    const auto limit = std::min<long long>(patience.count(), INFINITE - 1);
    wait = WaitForSingleObject(mutex.get(), static_cast<DWORD>(limit));
  }
  if (wait == WAIT_TIMEOUT) {
    state_ = State::kBusy;
    error_ = holder;
    return;
  }
  if (!Taken(wait)) {
    state_ = State::kFailed;
    error_ = Say("cannot take the lock: error %lu", static_cast<unsigned long>(GetLastError()));
    return;
  }
  handle_ = reinterpret_cast<intptr_t>(mutex.release());
}

ChangeLock::~ChangeLock() {
  if (handle_ == -1) return;
  const UniqueHandle mutex(reinterpret_cast<HANDLE>(handle_));
  ReleaseMutex(mutex.get());
}

}  // namespace kelvane::frontend
