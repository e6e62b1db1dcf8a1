// A plan of `kelvanectl apply` saved for review (--dry-run --plan-out
// FILE) and applied exactly as it stands (--plan FILE), as terraform saves
// and applies its plans. The file is JSON: the policy it was made of and
// that file's digest, the options, the state of each list it was made
// against (its count and digest), and every step. It holds labels, never
// a code. A plan whose policy or lists changed since is stale: apply
// refuses it, nothing sent.
#ifndef KELVANECTL_SAVED_PLAN_H
#define KELVANECTL_SAVED_PLAN_H

#include <string>
#include <vector>

#include "tools/frontend/listing.h"
#include "tools/kelvanectl/apply_codes.h"
#include "tools/kelvanectl/apply_plan.h"
#include "tools/kelvanectl/command_line.h"
#include "tools/kelvanectl/exit_code.h"

namespace kelvane::ctl {

// The version of the file's layout; a file of another is refused.
inline constexpr int kPlanFileVersion = 1;

struct ListState {
  size_t entries = 0;
  std::string digest;  // MD5, hex, of the entries sorted, each ended by a NUL
};

struct SavedPlan {
  std::string policy;        // the policy file, as an absolute path
  std::string policyDigest;  // MD5, hex, of its bytes
  bool prune = false, force = false;
  std::string rotate;
  ListState lists[3];  // by ListKind
  std::vector<PlannedEntry> steps;
};

ListState StateOf(const frontend::Listing& listing);
// The digest of the file's bytes; empty when it cannot be read.
std::string FileDigest(const std::string& file);

// The plan of `invocation` on the policy `file`, whose bytes had `digest`,
// made against `lists`.
SavedPlan SavePlan(const Invocation& invocation, const std::string& file, const std::string& digest,
                   const frontend::Listing (&lists)[3], const std::vector<PlannedEntry>& plan);

// That every step to be sent has the code of its label: a saved plan may
// name a label its policy no longer does.
Failure CheckStepCodes(const std::vector<PlannedEntry>& plan, const LabelCodes& codes);

// Writes `plan` to `file`, whole or not at all.
Failure WritePlanFile(const std::string& file, const SavedPlan& plan);
// Reads `file` into `plan`, or says why it is no plan.
Failure ReadPlanFile(const std::string& file, SavedPlan* plan);

// Whether the policy and `lists` are still those `plan` was made against;
// kExitStalePlan when not.
Failure CheckPlanCurrent(const SavedPlan& plan, const frontend::Listing (&lists)[3]);
Failure CheckPolicyCurrent(const SavedPlan& plan);

// `invocation` with the options the plan was made with.
Invocation WithPlanOptions(const Invocation& invocation, const SavedPlan& plan);

// `kelvanectl show-plan FILE`: the plan for a person, as a dry run shows it.
int RunShowPlan(const Invocation& invocation);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_SAVED_PLAN_H
