#include "tools/kelvanectl/progress.h"

#include <stdio.h>

namespace kelvanectl {
namespace {

constexpr size_t kBarWidth = 20;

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

std::string FormatBar(size_t done, size_t total, std::chrono::seconds left) {
  const size_t filled = total == 0 ? kBarWidth : done * kBarWidth / total;
  return "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] " +
         std::to_string(done) + "/" + std::to_string(total) + ", about " + FormatDuration(left) +
         " left";
}

void TransientLine::Show(const std::string& text) {
  if (!shown_) return;
  Clear();
  fputs(text.c_str(), stderr);
  fflush(stderr);
  drawn_ = text.size();
}

void TransientLine::Clear() {
  if (drawn_ == 0) return;
  // Blanks over the line: works on every terminal and console.
  fprintf(stderr, "\r%*s\r", static_cast<int>(drawn_), "");
  fflush(stderr);
  drawn_ = 0;
}

}  // namespace kelvanectl
