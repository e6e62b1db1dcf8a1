// The progress bar of a batch, with the count and the time left, and the
// transient line on standard error that shows it.
#ifndef KELVANECTL_PROGRESS_H
#define KELVANECTL_PROGRESS_H

#include <stddef.h>

#include <chrono>
#include <string>
#include <string_view>

#include "tools/frontend/time_left.h"
#include "tools/frontend/timing.h"

namespace kelvane::ctl {

using Clock = frontend::Clock;
using frontend::EstimateLeft;
using frontend::FormatDuration;
// "[#####---------------] 3/12, about 9 s left"
std::string FormatBar(size_t done, size_t total, std::chrono::seconds left);

// The columns `text`, UTF-8, takes on a terminal: two for a wide
// character (Chinese, Japanese, Korean, full-width forms, emoji), one for
// any other.
size_t Columns(std::string_view text);

// A line on standard error that stands until the next output: the
// progress bar, or the wait for the driver's verdict. Drawn only when
// `shown`.
class TransientLine {
 public:
  explicit TransientLine(bool shown) : shown_(shown) {}
  ~TransientLine() { Clear(); }
  TransientLine(const TransientLine&) = delete;
  TransientLine& operator=(const TransientLine&) = delete;

  void Show(const std::string& text);
  // Takes the line off, so that other output can go there.
  void Clear();

 private:
  bool shown_;
  size_t drawn_ = 0;  // the columns of the line on screen
};

}  // namespace kelvane::ctl

#endif  // KELVANECTL_PROGRESS_H
