// The system calls with which kelvaned writes its state and the posix
// platform writes files and speaks to the device, failed on demand: a test
// binary that links kelvane_test_failing_calls is linked with --wrap for
// each, so that the code compiled into it (not a shared library it loads)
// calls the wrappers. While a sweep is armed, the N-th of these calls
// fails with EIO (and, when persistent, every one after it); otherwise
// each goes to the system.
#ifndef KELVANE_TESTS_SUPPORT_FAILING_CALLS_H
#define KELVANE_TESTS_SUPPORT_FAILING_CALLS_H

#include <set>
#include <string>

namespace kelvane::testing {

class FailingCalls {
 public:
  // Fails the `nth` call from now on (counted from 1), and every one after
  // it when `persistent`.
  FailingCalls(int nth, bool persistent);
  ~FailingCalls();  // disarms
  FailingCalls(const FailingCalls&) = delete;
  FailingCalls& operator=(const FailingCalls&) = delete;

  // The names of the calls that were failed.
  const std::set<std::string>& failed() const;
};

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_SUPPORT_FAILING_CALLS_H
