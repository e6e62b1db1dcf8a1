#include "tools/kelvanectl/apply_report.h"

#include <stdio.h>

#include "tools/frontend/driver_probe.h"
#include "tools/frontend/translation.h"
#include "tools/kelvanectl/batch_report.h"
#include "tools/kelvanectl/driver_message.h"
#include "tools/kelvanectl/json.h"
#include "tools/kelvanectl/output.h"

namespace kelvane::ctl {
namespace {

using frontend::Format;
using frontend::Message;
using frontend::Status;
using frontend::Tr;

std::string Line(const PlannedEntry& entry, const std::string& words) {
  return std::string(Tr(frontend::NamesOf(entry.list).key)) + " " +
         frontend::ShownPath(entry.path.encoded) + ": " + words;
}

// Indexed by the value of Step, so the order must match the enum. Drift and unchanged entries both
// give "none"; their status tells them apart.
const char* StepWord(Step step) {
  static const char* const kWords[] = {"add", "none", "none", "prune", "rekey", "readmit"};
  return kWords[static_cast<int>(step)];
}

// An entry's status and message: its verdict when it was sent, else its
// step, or that it was not tried when the batch stopped before it.
struct EntryReport {
  std::string status;
  Message message;
};

EntryReport ReportOf(const Invocation& invocation, const PlannedEntry& entry, const SentPlan& sent,
                     size_t index) {
  if (const frontend::ItemResult* result = sent.ResultOf(index)) {
    const frontend::Outcome& outcome = result->sent.outcome;
    return {WordOf(outcome.status), {outcome.message, outcome.shown}};
  }
  // Without a result, a step that sends was cut off by the end of the batch, except on a dry run,
  // where it falls through to "planned". The reason is a Message so that the English text gets the
  // English reason and the shown text the translated one.
  if (Sends(entry.step) && !invocation.dryRun) {
    return {"not-tried", Say("not tried: %s", Message{StopReason(sent.batch.stop),
                                                      Tr(StopReason(sent.batch.stop))})};
  }
  return {entry.step == Step::kUnchanged ? "unchanged"
          : entry.step == Step::kDrift   ? "drift"
                                         : "planned",
          PlanWords(entry, invocation.dryRun, invocation.prune)};
}

// What happened, where PlanCounts holds what was intended. The fields overlap and do not add up to
// the total: a prune that was refused counts in `sent`, `refused` and `drift`.
struct Counts {
  size_t changed = 0, unchanged = 0, drift = 0, sent = 0, refused = 0, notTried = 0;
};

// What the run did. `drift` counts the entries the lists still hold and
// the file does not name: those left alone, and the prunes that did not
// remove theirs.
Counts CountsOf(const Invocation& invocation, const std::vector<PlannedEntry>& plan,
                const SentPlan& sent) {
  Counts counts;
  for (size_t i = 0; i < plan.size(); ++i) {
    const frontend::ItemResult* result = sent.ResultOf(i);
    if (result != nullptr) {
      const Status status = result->sent.outcome.status;
      ++counts.sent;
      counts.changed += status == Status::kAdded || status == Status::kRemoved ||
                        status == Status::kRekeyed || result->sent.removedFirst;
      counts.refused += status == Status::kWrongCode || status == Status::kRefused ? 1 : 0;
    } else if (Sends(plan[i].step) && !invocation.dryRun) {
      ++counts.notTried;
    }
    const bool pruned = result != nullptr && IsDone(result->sent.outcome.status);
    // A rotated entry that held the new code already is unchanged too.
    counts.unchanged += plan[i].step == Step::kUnchanged ||
                        (result != nullptr && result->sent.outcome.status == Status::kUnchanged);
    counts.drift += plan[i].step == Step::kDrift || (plan[i].step == Step::kPrune && !pruned);
  }
  return counts;
}

// Whether anything changed, or on a dry run would.
bool Changes(const Invocation& invocation, const std::vector<PlannedEntry>& plan,
             const Counts& counts) {
  // A dry run has no results to count, so the plan answers for it.
  return invocation.dryRun ? CountPlan(plan).Pending() : counts.changed > 0;
}

std::string ApplyJson(const Invocation& invocation, const std::vector<PlannedEntry>& plan,
                      const SentPlan& sent) {
  Json results = Json::array();
  for (size_t i = 0; i < plan.size(); ++i) {
    const EntryReport report = ReportOf(invocation, plan[i], sent, i);
    results.push_back(WithPath({{"list", frontend::NamesOf(plan[i].list).key},
                                {"path", plan[i].path.shown},
                                {"action", StepWord(plan[i].step)},
                                {"status", report.status},
                                {"message", report.message.english}},
                               plan[i].path));
  }
  const PlanCounts planned = CountPlan(plan);
  const Counts counts = CountsOf(invocation, plan, sent);
  const char* stopped = StopWord(sent.batch.stop);
  return Dump({{"command", "apply"},
               {"changed", Changes(invocation, plan, counts)},
               {"dry_run", invocation.dryRun},
               {"plan",
                {{"add", planned.add},
                 {"prune", planned.prune},
                 {"drift", planned.drift},
                 {"rekey", planned.rekey},
                 {"unchanged", planned.unchanged}}},
               {"results", results},
               {"summary",
                {{"total", plan.size()},
                 {"sent", counts.sent},
                 {"changed", counts.changed},
                 {"unchanged", counts.unchanged},
                 {"drift", counts.drift},
                 {"failed", sent.batch.Failed()},
                 {"refused", counts.refused},
                 {"not_tried", counts.notTried},
                 {"stopped", stopped != nullptr ? Json(stopped) : Json(nullptr)}}}});
}

// "Plan: 3 to add, 1 to prune, 0 drift, 5 unchanged".
std::string PlanLine(const std::vector<PlannedEntry>& plan) {
  const PlanCounts counts = CountPlan(plan);
  // The re-key part appears only when there is one, and covers readmitted processes as well.
  return Format(Tr("Plan: %zu to add, %zu to prune, %zu drift, %zu unchanged"), counts.add,
                counts.prune, counts.drift, counts.unchanged) +
         (counts.rekey > 0 ? Format(Tr(", %zu to re-key"), counts.rekey) : "");
}

// The lines of the entries not sent, then the summary.
void PrintPlan(const Invocation& invocation, const std::string& file,
               const std::vector<PlannedEntry>& plan, const SentPlan& sent) {
  for (size_t i = 0; i < plan.size(); ++i) {
    // Entries with a result are left out here because ReportSent handles them.
    if (sent.ResultOf(i) == nullptr) {
      Print(stdout, "%s\n",
            Line(plan[i], ReportOf(invocation, plan[i], sent, i).message.shown).c_str());
    }
  }
  if (invocation.dryRun) {
    Write(stdout, PlanLine(plan) + "\n");
    return;
  }
  const Counts counts = CountsOf(invocation, plan, sent);
  // The line is built in pieces; its newline comes last, after the optional count of entries not
  // tried.
  Print(stdout, Tr("Applied %s: %zu changed, %zu unchanged, %zu drift, %zu failed"), file.c_str(),
        counts.changed, counts.unchanged, counts.drift, sent.batch.Failed());
  if (counts.notTried > 0) Print(stdout, Tr(", %zu not tried"), counts.notTried);
  Print(stdout, "\n");
}

}  // namespace

// With --quiet only failures are told, on standard error, and that holds with --json too; --json
// alone prints nothing here, so that standard output carries just the final document.
void ReportSent(const Invocation& invocation, const PlannedEntry& entry,
                const frontend::ItemResult& result) {
  if (!invocation.json && !invocation.quiet) {
    Print(stdout, "%s\n", Line(entry, result.sent.outcome.shown).c_str());
    // Standard output may be fully buffered when it is not a terminal; the flush lets each line
    // out as its request finishes.
    fflush(stdout);
  } else if (invocation.quiet && !IsDone(result.sent.outcome.status)) {
    Print(stderr, "kelvanectl: %s\n", Line(entry, result.sent.outcome.shown).c_str());
  }
}

Applied ReportApply(const Invocation& invocation, const std::string& file,
                    const std::vector<PlannedEntry>& plan, const SentPlan& sent) {
  if (invocation.json) {
    Write(stdout, ApplyJson(invocation, plan, sent) + "\n", Form::kJson);
  } else if (!invocation.quiet) {
    PrintPlan(invocation, file, plan, sent);
  }
  const ExitCode exit = ExitCodeOf(sent.batch);
  if (exit == kExitUnreachable) Write(stderr, DriverMessage(frontend::ProbeDriver()));
  const Counts counts = CountsOf(invocation, plan, sent);
  const PlanCounts planned = CountPlan(plan);
  return {exit, Changes(invocation, plan, counts),
          invocation.dryRun ? planned.add + planned.prune + planned.rekey : counts.changed,
          invocation.dryRun ? planned.drift + planned.prune : counts.drift};
}

// Goes to standard error, which keeps standard output free for JSON. The wording is asked for with
// `prune` set, so drift lines would give the missing label as their reason.
void PrintPlanLines(const std::vector<PlannedEntry>& plan, Step step, bool dryRun) {
  for (const PlannedEntry& entry : plan) {
    if (entry.step == step) {
      Print(stderr, "kelvanectl: %s\n", Line(entry, PlanWords(entry, dryRun, true).shown).c_str());
    }
  }
}

}  // namespace kelvane::ctl
