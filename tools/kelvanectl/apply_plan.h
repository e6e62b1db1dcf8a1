// The plan of `kelvanectl apply`: for every entry of the file and of the
// lists, whether it is sent, and how.
#ifndef KELVANECTL_APPLY_PLAN_H
#define KELVANECTL_APPLY_PLAN_H

#include <string>
#include <vector>

#include "tools/frontend/listing.h"
#include "tools/frontend/paths.h"
#include "tools/kelvanectl/desired_state.h"

namespace kelvane::ctl {

enum class Step {
  kAdd,        // in the file, not in the list
  kUnchanged,  // in both
  kDrift,      // in the list, not in the file; left alone
  kPrune,      // in the list, not in the file; removed
};

struct PlannedEntry {
  frontend::ListKind list;
  frontend::PathItem path;  // as sent, or as the list holds it
  std::string label;        // of the code an add is sent with
  Step step;
};

// `entries` (with their paths as sent, `paths`) against the lists as read,
// by ListKind.
std::vector<PlannedEntry> Plan(const std::vector<DesiredEntry>& entries,
                               const std::vector<frontend::PathItem>& paths,
                               const frontend::Listing (&lists)[3], bool prune);

// "would add", "unchanged: in the list", ...
std::string PlanWords(Step step, bool dryRun);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_APPLY_PLAN_H
