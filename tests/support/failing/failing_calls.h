// The system calls with which kelvaned writes its state and the posix
// platform writes files, allocates, sleeps and speaks to the device, failed
// on demand: a test binary that links kelvane_test_failing_calls is linked
// with --wrap for each, so that the code compiled into it (not a shared
// library it loads) calls the wrappers. While a sweep is armed, the N-th of
// these calls fails (and, when persistent, every one after it) with the
// sweep's errno, EIO unless told otherwise; otherwise each goes to the
// system.
#ifndef KELVANE_TESTS_SUPPORT_FAILING_FAILING_CALLS_H
#define KELVANE_TESTS_SUPPORT_FAILING_FAILING_CALLS_H

#include <errno.h>

#include <functional>
#include <set>
#include <string>

namespace kelvane::testing {

class FailingCalls {
 public:
  // Fails the `nth` call from now on (counted from 1), and every one after
  // it when `persistent`, with errno `error`. Given `only`, the name of one
  // call ("send"), that call alone is counted and failed. malloc, which
  // code all around the calls under test makes, is counted only when named
  // so.
  FailingCalls(int nth, bool persistent, int error = EIO, const char* only = nullptr);
  ~FailingCalls();  // disarms
  FailingCalls(const FailingCalls&) = delete;
  FailingCalls& operator=(const FailingCalls&) = delete;

  // The names of the calls that were failed.
  const std::set<std::string>& failed() const;
  // How many calls were counted.
  int counted() const;
};

// Runs `action` once, just before the next call of `name` ("fstat") goes
// to the system, armed or not: another process acting at that moment.
// Given `path`, only a call on that path ("openat" of "system32") counts.
// Several actions may wait, each for its call.
void BeforeNextCall(const char* name, std::function<void()> action, const char* path = nullptr);
// Drops the actions whose call has not come.
void ForgetNextCalls();

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_SUPPORT_FAILING_FAILING_CALLS_H
