/*
 * Estimates the time a batch still needs from its average pace so far, and words durations for
 * display.
 */
#include "tools/frontend/time_left.h"

#include "tools/frontend/translation.h"

namespace kelvane::frontend {
namespace {

std::string TwoDigits(long long value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

std::chrono::seconds EstimateLeft(size_t done, size_t total, Clock::duration elapsed) {
  // Avoids unsigned wraparound when `done` exceeds `total`.
  const size_t left = total > done ? total - done : 0;
  if (done == 0) return kExpectedPerPath * static_cast<long long>(left);
  const auto perPath = elapsed / static_cast<long long>(done);
  // With 4 of 10 done in 6 s, each took 1.5 s, so 9 s are left.
  return std::chrono::round<std::chrono::seconds>(perPath * static_cast<long long>(left));
}

std::string FormatDuration(std::chrono::seconds duration) {
  const long long seconds = duration.count();
  if (seconds < 60) return Format(Tr("%lld s"), seconds);
  if (seconds < 3600) {
    return Format(Tr("%lld min %s s"), seconds / 60, TwoDigits(seconds % 60).c_str());
  }
  // Leftover seconds are dropped: 3725 s gives 1 h 02 min.
  return Format(Tr("%lld h %s min"), seconds / 3600, TwoDigits(seconds % 3600 / 60).c_str());
}

}  // namespace kelvane::frontend
