#include "tools/kelvanectl/apply.h"

#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "tools/frontend/audit_record.h"
#include "tools/frontend/change_lock.h"
#include "tools/frontend/listing.h"
#include "tools/frontend/translation.h"
#include "tools/kelvanectl/apply_codes.h"
#include "tools/kelvanectl/apply_plan.h"
#include "tools/kelvanectl/apply_record.h"
#include "tools/kelvanectl/apply_report.h"
#include "tools/kelvanectl/apply_send.h"
#include "tools/kelvanectl/capacity.h"
#include "tools/kelvanectl/desired_state.h"
#include "tools/kelvanectl/failure_report.h"
#include "tools/kelvanectl/output.h"
#include "tools/kelvanectl/path_input.h"
#include "tools/kelvanectl/read_lists.h"
#include "tools/kelvanectl/read_policy.h"
#include "tools/kelvanectl/saved_plan.h"

namespace kelvane::ctl {
namespace {

Applied Fail(const Invocation& invocation, const Failure& failure) {
  ReportFailure(invocation, failure);
  return {failure.status, false};
}

// A file with no entry at all, applied with --prune, would empty the
// lists: more likely a wrong or truncated file than the wish. It takes
// --force, and the entries it would remove are named.
Failure CheckBulkPrune(const Invocation& invocation, const std::string& file,
                       const DesiredState& state, const std::vector<PlannedEntry>& plan) {
  const PlanCounts counts = CountPlan(plan);
  if (!state.entries.empty() || counts.prune == 0 || invocation.force) return {};
  PrintPlanLines(plan, Step::kPrune, true);
  return {kExitData, Say("%s names no entry: --prune would remove all %zu entries above; --force "
                         "removes them: nothing was sent",
                         file, counts.prune)};
}

// The paths that `plan` adds: those a warning names when they do not exist.
std::vector<frontend::PathItem> Additions(const std::vector<PlannedEntry>& plan) {
  std::vector<frontend::PathItem> added;
  for (const PlannedEntry& entry : plan) {
    if (entry.step == Step::kAdd) added.push_back(entry.path);
  }
  return added;
}

// Why the lock was not taken; nothing when it is held. A dry run takes
// none: it only reads, and a plan made while another apply runs is still
// a plan.
Failure CheckLock(const Invocation& invocation, const frontend::ChangeLock& lock) {
  using State = frontend::ChangeLock::State;
  switch (lock.state()) {
    case State::kHeld:
      return {};
    case State::kFailed:
      return {kExitOsError, lock.error()};
    case State::kBusy:
      break;
  }
  if (invocation.lockPatience.count() == 0) {
    return {kExitLocked, Say("another apply is changing the lists: the lock is held by %s; "
                             "--lock-timeout DURATION waits for it: nothing was sent",
                             lock.error())};
  }
  return {kExitLocked,
          Say("the lock is still held after %s by %s: nothing was sent", invocation.lockTimeout,
              lock.error())};
}

// The policy file as the audit records name it: its absolute path.
std::string PolicyName(const std::string& file) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  return error ? file : absolute.string();
}

Applied Apply(const Invocation& given, const frontend::Library& library) {
  // A saved plan brings its policy, its options and its steps, and holds
  // only while the policy and the lists are as it saw them.
  SavedPlan saved;
  const bool fromPlan = !given.plan.empty();
  if (fromPlan) {
    if (Failure failure = ReadPlanFile(given.plan, &saved)) return Fail(given, failure);
    if (Failure failure = CheckPolicyCurrent(saved)) return Fail(given, failure);
  }
  const Invocation invocation = fromPlan ? WithPlanOptions(given, saved) : given;
  const std::string& file = fromPlan ? saved.policy : invocation.paths[0];
  // Taken before the policy is read: should it change meanwhile, the plan
  // saved is stale rather than wrong.
  const std::string digest = invocation.planOut.empty() ? "" : FileDigest(file);
  DesiredState state;
  std::vector<frontend::PathItem> paths;
  if (Failure failure = ReadPolicy(invocation, file, &state, &paths))
    return Fail(invocation, failure);
  // Held from the reading of the lists to the last request: another apply
  // meanwhile would plan against lists that are changing.
  std::optional<frontend::ChangeLock> lock;
  if (!invocation.dryRun) {
    lock.emplace(invocation.lockPatience, [&](const frontend::Message& holder) {
      if (!invocation.quiet) {
        Print(stderr, "kelvanectl: %s\n",
              Say("waiting for another kelvanectl apply to finish: the lock is held by %s", holder)
                  .shown.c_str());
      }
    });
    if (Failure failure = CheckLock(invocation, *lock)) return Fail(invocation, failure);
  }
  frontend::Listing lists[3];
  if (Failure failure = ReadLists(lists, library.api())) return Fail(invocation, failure);
  const std::vector<PlannedEntry> plan =
      fromPlan ? saved.steps : Plan(state, paths, lists, invocation.prune, invocation.rotate);
  if (fromPlan) {
    if (Failure failure = CheckPlanCurrent(saved, lists)) return Fail(invocation, failure);
  }
  if (Failure failure = CheckBulkPrune(invocation, file, state, plan))
    return Fail(invocation, failure);
  if (Failure failure = CheckPlanCapacity(plan, lists)) return Fail(invocation, failure);

  LabelCodes codes;
  if (Failure failure = GatherCodes(invocation, state, plan, &codes))
    return Fail(invocation, failure);
  if (fromPlan) {
    if (Failure failure = CheckStepCodes(plan, codes)) return Fail(invocation, failure);
  }
  if (!invocation.planOut.empty()) {
    const SavedPlan made = SavePlan(invocation, file, digest, lists, plan);
    if (Failure failure = WritePlanFile(invocation.planOut, made)) return Fail(invocation, failure);
  }
  if (!invocation.quiet) WarnMissing(Additions(plan), invocation.dryRun, invocation.verbose);
  SentPlan sent;
  frontend::StartAuditRun(PolicyName(file));
  SendPlan(invocation, library.api(), plan, codes, &sent);
  return ReportApply(invocation, file, plan, sent);
}

}  // namespace

int RunApply(const Invocation& invocation, const frontend::Library& library) {
  const Applied applied = Apply(invocation, library);
  RecordApply(invocation.dryRun, applied.exit, applied.changes, applied.drift);
  if (!invocation.detailedExitcode) return applied.exit;
  // As terraform plan -detailed-exitcode: 1 for any error.
  return applied.exit != kExitDone ? 1 : applied.changed ? 2 : 0;
}

}  // namespace kelvane::ctl
