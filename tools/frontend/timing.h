// What the time a call took tells. The library returns 0 both for a request
// it never sent (the device did not open, no challenge was issued) and, for
// some requests, for an answer it does not know; and it has no result of
// its own for a driver that did not answer. A request that was sent took
// the settle delay of a second; one that was not returned at once; one
// that found the driver stalled took the device timeout.
#ifndef KELVANE_FRONTEND_TIMING_H
#define KELVANE_FRONTEND_TIMING_H

#include <chrono>

namespace kelvane::frontend {

using Clock = std::chrono::steady_clock;

// A call that took this long waited the settle delay: it was sent.
inline constexpr std::chrono::milliseconds kSentAfter{500};
// A call to a driver that does not answer is given up after the device
// timeout of 5 s (tools/frontend/bounded_call.h; on Linux the stand-in
// platform's own, by a clock of whole milliseconds); an answered request
// is through within about the settle delay. A call that took this long had
// no answer.
inline constexpr std::chrono::milliseconds kNoAnswerAfter{4500};

enum class Timing {
  kAtOnce,    // nothing was sent
  kAnswered,  // sent, and the driver answered in time
  kTimedOut,  // the driver did not answer
};

inline Timing TimingOf(Clock::duration took) {
  if (took >= kNoAnswerAfter) return Timing::kTimedOut;
  return took >= kSentAfter ? Timing::kAnswered : Timing::kAtOnce;
}

// Runs `call`, with the timing of how long it took.
template <typename Call>
auto Timed(Call call, Timing* timing) {
  const Clock::time_point start = Clock::now();
  auto result = call();
  *timing = TimingOf(Clock::now() - start);
  return result;
}

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_TIMING_H
