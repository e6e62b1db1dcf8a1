#include "tools/kelvanectl/apply_report.h"

#include <stdio.h>

#include "tools/frontend/driver_probe.h"
#include "tools/kelvanectl/batch_report.h"
#include "tools/kelvanectl/driver_message.h"
#include "tools/kelvanectl/json.h"

namespace kelvane::ctl {
namespace {

using frontend::Status;

std::string Line(const PlannedEntry& entry, const std::string& words) {
  return std::string(frontend::NamesOf(entry.list).key) + " " + entry.path.shown + ": " + words;
}

const char* StepWord(Step step) {
  static const char* const kWords[] = {"add", "none", "none", "prune"};
  return kWords[static_cast<int>(step)];
}

// An entry's status and message: its verdict when it was sent, else its
// step.
struct EntryReport {
  std::string status;
  std::string message;
};

EntryReport ReportOf(const PlannedEntry& entry, const frontend::ItemResult* result,
                     bool dryRun) {
  if (result != nullptr) {
    return {WordOf(result->sent.outcome.status), result->sent.outcome.message};
  }
  return {entry.step == Step::kUnchanged ? "unchanged"
          : entry.step == Step::kDrift   ? "drift"
                                         : "planned",
          PlanWords(entry.step, dryRun)};
}

struct Counts {
  size_t changed = 0, unchanged = 0, drift = 0, sent = 0;
};

Counts CountsOf(const std::vector<PlannedEntry>& plan, const SentPlan& sent) {
  Counts counts;
  for (size_t i = 0; i < plan.size(); ++i) {
    if (const frontend::ItemResult* result = sent.ResultOf(i)) {
      const Status status = result->sent.outcome.status;
      ++counts.sent;
      counts.changed += status == Status::kAdded || status == Status::kRemoved ? 1 : 0;
    }
    counts.unchanged += plan[i].step == Step::kUnchanged ? 1 : 0;
    counts.drift += plan[i].step == Step::kDrift || plan[i].step == Step::kPrune ? 1 : 0;
  }
  return counts;
}

std::string ApplyJson(const Invocation& invocation, const std::vector<PlannedEntry>& plan,
                      const SentPlan& sent) {
  Json results = Json::array();
  for (size_t i = 0; i < plan.size(); ++i) {
    const EntryReport report = ReportOf(plan[i], sent.ResultOf(i), invocation.dryRun);
    results.push_back({{"list", frontend::NamesOf(plan[i].list).key},
                       {"path", plan[i].path.shown},
                       {"action", StepWord(plan[i].step)},
                       {"status", report.status},
                       {"message", report.message}});
  }
  const Counts counts = CountsOf(plan, sent);
  const char* stopped = StopWord(sent.batch.stop);
  return Dump({{"command", "apply"},
               {"changed", counts.changed > 0},
               {"dry_run", invocation.dryRun},
               {"results", results},
               {"summary",
                {{"total", plan.size()},
                 {"sent", counts.sent},
                 {"changed", counts.changed},
                 {"unchanged", counts.unchanged},
                 {"drift", counts.drift},
                 {"failed", sent.batch.Failed()},
                 {"stopped", stopped != nullptr ? Json(stopped) : Json(nullptr)}}}});
}

// The lines of the entries not sent, then the summary.
void PrintPlan(const Invocation& invocation, const std::string& file,
               const std::vector<PlannedEntry>& plan, const SentPlan& sent) {
  for (size_t i = 0; i < plan.size(); ++i) {
    if (sent.ResultOf(i) != nullptr) continue;
    if (plan[i].step != Step::kAdd || invocation.dryRun) {
      printf("%s\n", Line(plan[i], PlanWords(plan[i].step, invocation.dryRun)).c_str());
    }
  }
  const Counts counts = CountsOf(plan, sent);
  printf("%s %s: %zu changed, %zu unchanged, %zu drift, %zu failed\n",
         invocation.dryRun ? "Plan for" : "Applied", file.c_str(), counts.changed,
         counts.unchanged, counts.drift, sent.batch.Failed());
}

}  // namespace

void ReportSent(const Invocation& invocation, const PlannedEntry& entry,
                const frontend::ItemResult& result) {
  if (!invocation.json && !invocation.quiet) {
    printf("%s\n", Line(entry, result.sent.outcome.message).c_str());
    fflush(stdout);
  } else if (invocation.quiet && !IsDone(result.sent.outcome.status)) {
    fprintf(stderr, "kelvanectl: %s\n", Line(entry, result.sent.outcome.message).c_str());
  }
}

ExitCode ReportApply(const Invocation& invocation, const std::string& file,
                     const std::vector<PlannedEntry>& plan, const SentPlan& sent) {
  if (invocation.json) {
    puts(ApplyJson(invocation, plan, sent).c_str());
  } else if (!invocation.quiet) {
    PrintPlan(invocation, file, plan, sent);
  }
  const ExitCode exit = ExitCodeOf(sent.batch);
  if (exit == kExitUnreachable) fputs(DriverMessage(frontend::ProbeDriver()).c_str(), stderr);
  return exit;
}

}  // namespace kelvane::ctl
