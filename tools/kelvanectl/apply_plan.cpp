#include "tools/kelvanectl/apply_plan.h"

#include <algorithm>

#include "tools/frontend/code_page.h"

namespace kelvane::ctl {

std::vector<PlannedEntry> Plan(const std::vector<DesiredEntry>& entries,
                               const std::vector<frontend::PathItem>& paths,
                               const frontend::Listing (&lists)[3], bool prune) {
  std::vector<PlannedEntry> plan;
  for (size_t i = 0; i < entries.size(); ++i) {
    const bool listed = Holds(lists[static_cast<int>(entries[i].list)], paths[i].encoded);
    plan.push_back(
        {entries[i].list, paths[i], entries[i].label, listed ? Step::kUnchanged : Step::kAdd});
  }
  for (frontend::ListKind list : frontend::kLists) {
    for (const std::string& held : lists[static_cast<int>(list)].entries) {
      const bool wanted = std::any_of(plan.begin(), plan.end(), [&](const PlannedEntry& entry) {
        return entry.list == list && entry.path.encoded == held;
      });
      if (wanted) continue;
      const std::string shown = frontend::FromCodePage(held).value_or(held);
      plan.push_back({list, {shown, held}, "", prune ? Step::kPrune : Step::kDrift});
    }
  }
  return plan;
}

std::string PlanWords(Step step, bool dryRun) {
  switch (step) {
    case Step::kAdd:
      return dryRun ? "would be added" : "to be added";
    case Step::kUnchanged:
      return "unchanged: in the list already";
    case Step::kDrift:
      return "drift: in the list, not in the file (--prune removes it)";
    case Step::kPrune:
      break;
  }
  return dryRun ? "drift: would be pruned" : "drift: to be pruned";
}

}  // namespace kelvane::ctl
