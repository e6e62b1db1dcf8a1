// What `kelvanectl apply` shows: a line per entry sent as its verdict
// comes, then a line per entry of the plan not sent, and a summary; or,
// with --json, one document of the whole plan.
#ifndef KELVANECTL_APPLY_REPORT_H
#define KELVANECTL_APPLY_REPORT_H

#include <string>
#include <vector>

#include "tools/frontend/batch.h"
#include "tools/kelvanectl/apply_plan.h"
#include "tools/kelvanectl/apply_send.h"
#include "tools/kelvanectl/command_line.h"
#include "tools/kelvanectl/exit_code.h"

namespace kelvane::ctl {

// The line of `entry`, sent with `result`.
void ReportSent(const Invocation& invocation, const PlannedEntry& entry,
                const frontend::ItemResult& result);

struct Applied {
  ExitCode exit;
  bool changed;  // anything was added or removed; on a dry run, would be
  // For the record: the entries changed (would be) and the drift left.
  size_t changes = 0, drift = 0;
};

// The rest of the report of applying `file`.
Applied ReportApply(const Invocation& invocation, const std::string& file,
                    const std::vector<PlannedEntry>& plan, const SentPlan& sent);

// The entries of `plan` at `step`, a line each on standard error.
void PrintPlanLines(const std::vector<PlannedEntry>& plan, Step step, bool dryRun);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_APPLY_REPORT_H
