// The system calls with which kelvaned writes its state, failed on demand:
// the test binary is linked with --wrap for each, so that the daemon's
// code compiled into it calls the wrappers. While a sweep is armed, the
// N-th of these calls fails with EIO (and, when persistent, every one
// after it); otherwise each goes to the system.
#ifndef KELVANE_TESTS_MODEL_FAILING_CALLS_H
#define KELVANE_TESTS_MODEL_FAILING_CALLS_H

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

#endif  // KELVANE_TESTS_MODEL_FAILING_CALLS_H
