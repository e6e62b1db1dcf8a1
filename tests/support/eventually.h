// Waiting for a state that gives no notice when it comes (a socket that
// starts to accept, unread bytes in a socket, a service's state): the state
// is looked at until it holds, never waited for by the clock alone.
#ifndef KELVANE_TESTS_SUPPORT_EVENTUALLY_H
#define KELVANE_TESTS_SUPPORT_EVENTUALLY_H

#include <chrono>
#include <thread>

namespace kelvane::testing {

// Checks `holds` a millisecond apart until it is true, for `limit` at
// most; whether it became true. The limit only bounds a failure: it is
// generous enough for a daemon that starts under memcheck on a loaded
// machine of two cores.
template <typename Condition>
bool Eventually(Condition holds, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!holds()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_SUPPORT_EVENTUALLY_H
