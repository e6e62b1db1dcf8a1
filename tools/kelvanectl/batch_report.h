// What a batch shows: a line per path as it goes (on standard output, or
// with --json as plain progress lines on standard error when that is no
// terminal), a progress bar when standard error is a terminal, or for a
// single path the wait for the driver's verdict, and at the end a summary,
// or the JSON document. With --quiet only the paths that were not done, on
// standard error.
#ifndef KELVANECTL_BATCH_REPORT_H
#define KELVANECTL_BATCH_REPORT_H

#include <stddef.h>

#include <string>

#include "tools/frontend/batch.h"
#include "tools/kelvanectl/progress.h"

namespace kelvane::ctl {

// "[2/5] /srv/data: put under control"; no count for a single path.
std::string ItemLine(size_t index, size_t total, const frontend::ItemResult& result);
// "Processed 5 paths: 4 done, 1 failed", and why it stopped if it did.
std::string SummaryLine(const frontend::BatchResult& batch);
// Why a batch stopped early, for --json: null when it did not.
const char* StopWord(frontend::Stop stop);
// Why a batch stopped early, in words: "stopped: the driver does not answer".
const char* StopReason(frontend::Stop stop);
// The JSON document of a whole batch of the command `name`.
std::string BatchJson(const std::string& name, const frontend::BatchResult& batch);

extern const char kWaitingLine[];

struct ReportStyle {
  bool json = false;
  bool quiet = false;
};

class BatchReport {
 public:
  BatchReport(std::string name, size_t total, ReportStyle style);

  void Started();
  void Sending(size_t index);
  void Reported(size_t index, const frontend::ItemResult& result);
  void Finished(const frontend::BatchResult& batch);

 private:
  std::string name_;
  size_t total_;
  ReportStyle style_;
  bool terminal_;
  TransientLine line_;
  Clock::time_point start_ = Clock::now();
};

}  // namespace kelvane::ctl

#endif  // KELVANECTL_BATCH_REPORT_H
