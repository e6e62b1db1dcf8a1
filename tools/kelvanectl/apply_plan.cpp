#include "tools/kelvanectl/apply_plan.h"

#include <algorithm>

#include "tools/frontend/translation.h"

namespace kelvane::ctl {

std::vector<PlannedEntry> Plan(const DesiredState& state,
                               const std::vector<frontend::PathItem>& paths,
                               const frontend::Listing (&lists)[3], bool prune,
                               const std::string& rotated) {
  std::vector<PlannedEntry> plan;
  for (size_t i = 0; i < state.entries.size(); ++i) {
    const DesiredEntry& entry = state.entries[i];
    const bool listed = Holds(lists[static_cast<int>(entry.list)], paths[i].encoded);
    const bool rotates = !entry.label.empty() && entry.label == rotated;
    const Step kept = !rotates                          ? Step::kUnchanged
                      : entry.list == ListKind::kObjects ? Step::kRekey
                                                        : Step::kReadmit;
    plan.push_back({entry.list, paths[i], entry.label, listed ? kept : Step::kAdd});
  }
  for (ListKind list : frontend::kLists) {
    const auto label = state.pruneLabels.find(list);
    const bool prunable = prune && (list == ListKind::kNoCtrl || label != state.pruneLabels.end());
    for (const std::string& held : lists[static_cast<int>(list)].entries) {
      const bool wanted = std::any_of(plan.begin(), plan.end(), [&](const PlannedEntry& entry) {
        return entry.list == list && entry.path.encoded == held;
      });
      if (wanted) continue;
      plan.push_back({list,
                      {frontend::PathText(held), held},
                      label != state.pruneLabels.end() ? label->second : "",
                      prunable ? Step::kPrune : Step::kDrift});
    }
  }
  return plan;
}

frontend::Message PlanWords(const PlannedEntry& entry, bool dryRun, bool prune) {
  switch (entry.step) {
    case Step::kAdd:
      return dryRun ? Say("would be added") : Say("to be added");
    case Step::kUnchanged:
      return Say("unchanged: in the list already");
    case Step::kDrift:
      // With `prune`, Plan leaves an entry as drift only for want of a label, which the second
      // wording explains.
      if (!prune) return Say("drift: in the list, not in the file (--prune removes it)");
      return Say(
          "drift: not pruned: the file names no label whose code removes it ([prune] %s = "
          "LABEL)",
          frontend::NamesOf(entry.list).key);
    case Step::kRekey:
      return dryRun ? Say("would be re-keyed: the new code of %s", entry.label)
                    : Say("to be re-keyed");
    case Step::kReadmit:
      return dryRun ? Say("would be removed and added again, under the new code of %s", entry.label)
                    : Say("to be removed and added again");
    case Step::kPrune:
      break;
  }
  if (!dryRun) return Say("drift: to be pruned");
  return entry.label.empty() ? Say("drift: would be pruned")
                             : Say("drift: would be pruned with the code of %s", entry.label);
}

PlanCounts CountPlan(const std::vector<PlannedEntry>& plan) {
  PlanCounts counts;
  for (const PlannedEntry& entry : plan) {
    // Indexed by the value of Step, so the order must match the enum: kReadmit is 5 and shares
    // `rekey` with kRekey.
    size_t* const count[] = {&counts.add,   &counts.unchanged, &counts.drift,
                             &counts.prune, &counts.rekey,     &counts.rekey};
    ++*count[static_cast<int>(entry.step)];
  }
  return counts;
}

}  // namespace kelvane::ctl
