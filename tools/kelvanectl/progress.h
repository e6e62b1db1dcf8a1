// The progress bar of a batch: drawn on standard error when that is a
// terminal, redrawn in place after every path, with the count and the time
// left.
#ifndef KELVANECTL_PROGRESS_H
#define KELVANECTL_PROGRESS_H

#include <stddef.h>

#include <chrono>
#include <string>

namespace kelvanectl {

using Clock = std::chrono::steady_clock;

// Every request takes about the settle delay; that is the guess until the
// first one is through.
inline constexpr std::chrono::seconds kExpectedPerPath{1};

// Time left after `done` of `total` paths took `elapsed`, to the second.
std::chrono::seconds EstimateLeft(size_t done, size_t total, Clock::duration elapsed);
// "5 s", "2 min 05 s", "1 h 02 min".
std::string FormatDuration(std::chrono::seconds duration);
// "[#####---------------] 3/12, about 9 s left"
std::string FormatBar(size_t done, size_t total, std::chrono::seconds left);

class ProgressBar {
 public:
  ProgressBar(size_t total, bool shown);
  ~ProgressBar() { Clear(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Draws the bar for `done` paths through.
  void Show(size_t done);
  // Takes the bar off its line, so that other output can go there.
  void Clear();

 private:
  size_t total_;
  bool shown_;
  size_t drawn_ = 0;  // the length of the bar on screen
  Clock::time_point start_ = Clock::now();
};

}  // namespace kelvanectl

#endif  // KELVANECTL_PROGRESS_H
