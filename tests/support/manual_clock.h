// A clock for a driver model under test that moves only when the test
// moves it, so that a rest is timed without waiting for it.
#ifndef KELVANE_TESTS_SUPPORT_MANUAL_CLOCK_H
#define KELVANE_TESTS_SUPPORT_MANUAL_CLOCK_H

#include <cstdint>

namespace kelvane::testing {

class ManualClock {
 public:
  void Advance(std::uint64_t milliseconds) { now_ += milliseconds; }
  std::uint64_t now() const { return now_; }

  // A ModelClock; `context` is the ManualClock.
  static std::uint64_t Read(void* context) { return static_cast<ManualClock*>(context)->now_; }

 private:
  std::uint64_t now_ = 1;  // a host's clock has run a while when the model starts
};

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_SUPPORT_MANUAL_CLOCK_H
