// What a batch shows: a line per path as it goes (on standard output, or
// with --json as plain progress lines on standard error when that is no
// terminal), a progress bar when standard error is a terminal, and at the
// end a summary, or the JSON document.
#ifndef KELVANECTL_BATCH_REPORT_H
#define KELVANECTL_BATCH_REPORT_H

#include <stddef.h>

#include <string>

#include "tools/kelvanectl/batch.h"
#include "tools/kelvanectl/commands.h"
#include "tools/kelvanectl/progress.h"

namespace kelvanectl {

// "[2/5] /srv/data: put under control"; no count for a single path.
std::string ItemLine(size_t index, size_t total, const ItemResult& result);
// "Processed 5 paths: 4 done, 1 failed", and why it stopped if it did.
std::string SummaryLine(const BatchResult& batch);
// The JSON document of a whole batch.
std::string BatchJson(const Command& command, const BatchResult& batch);

class BatchReport {
 public:
  BatchReport(const Command& command, size_t total, bool json);

  void Started();
  void Reported(size_t index, const ItemResult& result);
  void Finished(const BatchResult& batch);

 private:
  const Command& command_;
  size_t total_;
  bool json_;
  ProgressBar bar_;
};

}  // namespace kelvanectl

#endif  // KELVANECTL_BATCH_REPORT_H
