// One change of the driver's lists at a time, as dpkg holds its lock: a
// second `kelvanectl apply` waits for the first rather than interleave its
// requests and list reads with it. On Linux a lock on ROOT/kelvanectl.lock
// in the stand-in's root folder, on Windows a named mutex; either ends with
// the process, however it ends.
#ifndef KELVANE_FRONTEND_CHANGE_LOCK_H
#define KELVANE_FRONTEND_CHANGE_LOCK_H

#include <stdint.h>

#include <functional>
#include <string>

#include "tools/frontend/translation.h"

namespace kelvane::frontend {

class ChangeLock {
 public:
  // Takes the lock; when another process holds it, calls `waiting` once,
  // then waits for it.
  explicit ChangeLock(const std::function<void()>& waiting);
  ~ChangeLock();
  ChangeLock(const ChangeLock&) = delete;
  ChangeLock& operator=(const ChangeLock&) = delete;

  // Why the lock could not be taken; empty when it is held, or when there
  // is nowhere to hold it (no stand-in root: no driver either).
  const Message& error() const { return error_; }

 private:
  intptr_t handle_ = -1;
  Message error_;
};

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_CHANGE_LOCK_H
