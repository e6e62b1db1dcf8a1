// Acting as another user within the test process, so that what it runs is
// judged as that user's and still counted by the coverage build (a child
// that ends with _exit leaves no coverage data).
#ifndef KELVANE_TESTS_SUPPORT_EFFECTIVE_USER_H
#define KELVANE_TESTS_SUPPORT_EFFECTIVE_USER_H

#include <unistd.h>

namespace kelvane::testing {

// While it lives, the process's effective user is `uid`; root again after.
// Only root may take another user's part, and take its own back.
class EffectiveUser {
 public:
  explicit EffectiveUser(uid_t uid) : taken_(seteuid(uid) == 0) {}
  ~EffectiveUser() {
    if (taken_ && seteuid(0) != 0) _exit(111);  // no test may go on as another user
  }
  EffectiveUser(const EffectiveUser&) = delete;
  EffectiveUser& operator=(const EffectiveUser&) = delete;

  bool taken() const { return taken_; }

 private:
  bool taken_;
};

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_SUPPORT_EFFECTIVE_USER_H
