#include "tools/frontend/time_left.h"

namespace kelvane::frontend {
namespace {

std::string TwoDigits(long long value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

std::chrono::seconds EstimateLeft(size_t done, size_t total, Clock::duration elapsed) {
  const size_t left = total > done ? total - done : 0;
  if (done == 0) return kExpectedPerPath * static_cast<long long>(left);
  const auto perPath = elapsed / static_cast<long long>(done);
  return std::chrono::round<std::chrono::seconds>(perPath * static_cast<long long>(left));
}

std::string FormatDuration(std::chrono::seconds duration) {
  const long long seconds = duration.count();
  if (seconds < 60) return std::to_string(seconds) + " s";
  if (seconds < 3600) {
    return std::to_string(seconds / 60) + " min " + TwoDigits(seconds % 60) + " s";
  }
  return std::to_string(seconds / 3600) + " h " + TwoDigits(seconds % 3600 / 60) + " min";
}

}  // namespace kelvane::frontend
