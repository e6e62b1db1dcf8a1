// How far an apply's sending is, on standard error: a progress bar where
// that is a terminal (with --json too, whose document comes only at the
// end), or with --progress=json a JSON line per entry sent, for a pipeline
// that watches a long run.
#ifndef KELVANECTL_APPLY_PROGRESS_H
#define KELVANECTL_APPLY_PROGRESS_H

#include <stddef.h>

#include "tools/frontend/batch.h"
#include "tools/kelvanectl/apply_plan.h"
#include "tools/kelvanectl/command_line.h"
#include "tools/kelvanectl/progress.h"

namespace kelvane::ctl {

// The forms --progress takes; "" is the bar where standard error is a
// terminal.
bool IsProgressForm(const std::string& form);

class ApplyProgress {
 public:
  ApplyProgress(const Invocation& invocation, size_t total);
  ApplyProgress(const ApplyProgress&) = delete;
  ApplyProgress& operator=(const ApplyProgress&) = delete;

  void Started();
  // Takes the bar off before a line of the report.
  void Clear() { line_.Clear(); }
  // After the `done`-th entry, `entry`, came back with `result`.
  void Sent(size_t done, const PlannedEntry& entry, const frontend::ItemResult& result);

 private:
  bool lines_;  // JSON lines
  size_t total_;
  Clock::time_point start_ = Clock::now();
  TransientLine line_;
};

}  // namespace kelvane::ctl

#endif  // KELVANECTL_APPLY_PROGRESS_H
