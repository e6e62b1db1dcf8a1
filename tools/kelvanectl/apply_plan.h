// The plan of `kelvanectl apply`: for every entry of the file and of the
// lists, whether it is sent, and how.
#ifndef KELVANECTL_APPLY_PLAN_H
#define KELVANECTL_APPLY_PLAN_H

#include <stddef.h>

#include <string>
#include <vector>

#include "tools/frontend/listing.h"
#include "tools/frontend/paths.h"
#include "tools/frontend/translation.h"
#include "tools/kelvanectl/desired_state.h"

namespace kelvane::ctl {

enum class Step {
  kAdd,        // in the file, not in the list
  kUnchanged,  // in both
  kDrift,      // in the list, not in the file; left alone
  kPrune,      // in the list, not in the file; removed
  kRekey,      // an object in both, its label rotated: re-keyed
  kReadmit,    // a process in both, its label rotated: removed, then added
};

// Whether a step sends requests.
inline bool Sends(Step step) { return step != Step::kUnchanged && step != Step::kDrift; }

struct PlannedEntry {
  ListKind list;
  frontend::PathItem path;  // as sent, or as the list holds it
  std::string label;        // of the code it is sent with: the entry's, or its list's [prune]
  Step step;
};

// The entries of `state` (with their paths as sent, `paths`) against the
// lists as read, by ListKind. With `prune`, the entries beyond the file are
// pruned: exempt directories, and objects and processes when the file names
// the label whose code removes them; the others are drift. The entries of
// the label `rotated` that the lists hold take its new code.
std::vector<PlannedEntry> Plan(const DesiredState& state,
                               const std::vector<frontend::PathItem>& paths,
                               const frontend::Listing (&lists)[3], bool prune,
                               const std::string& rotated);

// "would be added", "unchanged: in the list already", ...; with `prune`,
// why a drifted entry is not pruned.
frontend::Message PlanWords(const PlannedEntry& entry, bool dryRun, bool prune);

struct PlanCounts {
  size_t add = 0, prune = 0, drift = 0, unchanged = 0, rekey = 0;

  bool Pending() const { return add + prune + rekey > 0; }
};
PlanCounts CountPlan(const std::vector<PlannedEntry>& plan);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_APPLY_PLAN_H
