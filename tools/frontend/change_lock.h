// One change of the driver's lists at a time, as dpkg holds its lock: a
// second `kelvanectl apply` does not interleave its requests and list reads
// with the first. On Linux a record lock on ROOT/kelvanectl.lock in the
// stand-in's root folder, on Windows a named mutex; either ends with the
// process, however it ends. A lock held by another is waited for no longer
// than the caller allows, by default not at all: automation behind a
// stopped or forgotten holder fails at once, naming it, rather than hang.
#ifndef KELVANE_FRONTEND_CHANGE_LOCK_H
#define KELVANE_FRONTEND_CHANGE_LOCK_H

#include <stdint.h>

#include <chrono>
#include <functional>
#include <string>

#include "tools/frontend/translation.h"

namespace kelvane::frontend {

class ChangeLock {
 public:
  enum class State {
    kHeld,    // this process holds it, or there is nowhere to hold it (no
              // stand-in root: no driver either)
    kBusy,    // another process held it for all of `patience`
    kFailed,  // it could not be taken: error() says why
  };

  // Takes the lock. When another process holds it, calls `waiting` once
  // with that holder, then waits at most `patience` for it.
  ChangeLock(std::chrono::milliseconds patience,
             const std::function<void(const Message& holder)>& waiting);
  ~ChangeLock();
  ChangeLock(const ChangeLock&) = delete;
  ChangeLock& operator=(const ChangeLock&) = delete;

  State state() const { return state_; }
  // kBusy: the holder ("process 1234 (kelvanectl), started ..."); kFailed:
  // why it could not be taken.
  const Message& error() const { return error_; }

 private:
  intptr_t handle_ = -1;
  State state_ = State::kHeld;
  Message error_;
};

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_CHANGE_LOCK_H
