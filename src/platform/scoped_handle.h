// Owns a handle from CreateFileA and closes it exactly once.
//
// Its empty value is INVALID_HANDLE_VALUE, the failure value of
// CreateFileA, not null.
#ifndef KELVANE_PLATFORM_SCOPED_HANDLE_H
#define KELVANE_PLATFORM_SCOPED_HANDLE_H

#include "src/platform/platform.h"

namespace kelvane {

class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
  ~ScopedHandle() { Close(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

  // Closes now; reports whether the close succeeded (true when empty).
  bool Close() {
    if (!valid()) return true;
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return platform::CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

}  // namespace kelvane

#endif  // KELVANE_PLATFORM_SCOPED_HANDLE_H
