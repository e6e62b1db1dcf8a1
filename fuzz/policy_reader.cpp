// The policy reader of `kelvanectl apply`: any bytes as a policy file, on
// to the plan. The reader either refuses the text, naming the file and a
// line, or gives entries that keep its promises (absolute paths without
// trailing separators, one per list, labels without '=', control
// characters or spaces at their ends); planned against empty lists each
// entry is an add, and against lists that hold every entry nothing is sent.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tools/frontend/listing.h"
#include "tools/frontend/paths.h"
#include "tools/kelvanectl/apply_plan.h"
#include "tools/kelvanectl/desired_state.h"

namespace kelvane::fuzz {
namespace {

using ctl::DesiredState;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool KeepsLabelRules(const std::string& label) {
  for (char c : label) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '=') return false;
  }
  return !label.empty() && label.front() != ' ' && label.back() != ' ';
}

void CheckEntries(const DesiredState& state) {
  for (size_t i = 0; i < state.entries.size(); ++i) {
    const ctl::DesiredEntry& entry = state.entries[i];
    const std::string& path = entry.path;
    Check(!path.empty(), "a path is not empty");
    const bool root = path == "/" || (path.size() == 3 && path[1] == ':');
    Check(root || !IsSeparator(path.back()), "a path has no trailing separator");
    Check(path.front() == '/' || path.front() == '\\' || (path.size() >= 3 && path[1] == ':'),
          "a path is absolute");
    Check(entry.list == ListKind::kNoCtrl ? entry.label.empty() : KeepsLabelRules(entry.label),
          "a label keeps the rules of its list");
    Check(entry.origin.rfind("p.toml:", 0) == 0, "an entry names its line");
    for (size_t j = 0; j < i; ++j) {
      Check(state.entries[j].list != entry.list || state.entries[j].path != path,
            "a path stands once in each list");
    }
  }
  for (const auto& [list, label] : state.pruneLabels) {
    Check(list != ListKind::kNoCtrl && KeepsLabelRules(label), "a prune label names a coded list");
  }
}

// Every entry of a plan in words, in both modes, and its counts adding up.
void CheckWords(const std::vector<ctl::PlannedEntry>& plan, bool prune) {
  for (const ctl::PlannedEntry& entry : plan) {
    for (bool dryRun : {false, true}) {
      Check(!ctl::PlanWords(entry, dryRun, prune).english.empty(), "every step has its words");
    }
  }
  const ctl::PlanCounts counts = ctl::CountPlan(plan);
  Check(counts.add + counts.prune + counts.drift + counts.unchanged + counts.rekey == plan.size(),
        "the counts add up to the plan");
}

// Lists holding the file's entries and a path more each: the stray is
// pruned with `prune` where the file may prune its list (always exempt
// directories; objects and processes when it names their [prune] label,
// which the stray then carries), else left as drift.
void CheckStrays(const DesiredState& state, const std::vector<frontend::PathItem>& paths,
                 frontend::Listing (&holding)[3], bool prune) {
  const std::string stray = "Z:\\stray";
  for (frontend::Listing& list : holding) list.entries.push_back(stray);
  const std::vector<ctl::PlannedEntry> plan = ctl::Plan(state, paths, holding, prune, "");
  for (frontend::Listing& list : holding) list.entries.pop_back();
  for (const ctl::PlannedEntry& entry : plan) {
    if (entry.path.encoded != stray) continue;
    const auto label = state.pruneLabels.find(entry.list);
    const bool named = label != state.pruneLabels.end();
    const bool prunable = prune && (entry.list == ListKind::kNoCtrl || named);
    const bool wanted = std::any_of(state.entries.begin(), state.entries.end(), [&](const auto& e) {
      return e.list == entry.list && e.path == stray;
    });
    Check(wanted || entry.step == (prunable ? ctl::Step::kPrune : ctl::Step::kDrift),
          "a stray is pruned where the file may prune it, else drift");
    Check(wanted || entry.label == (named ? label->second : ""), "a stray carries its list's label");
  }
  CheckWords(plan, prune);
}

// The first coded entry's label rotated against lists that hold every
// entry: its objects are re-keyed and its processes admitted again, all
// others unchanged.
void CheckRotation(const DesiredState& state, const std::vector<frontend::PathItem>& paths,
                   const frontend::Listing (&holding)[3]) {
  const auto coded = std::find_if(state.entries.begin(), state.entries.end(),
                                  [](const auto& entry) { return !entry.label.empty(); });
  if (coded == state.entries.end()) return;
  const std::vector<ctl::PlannedEntry> plan = ctl::Plan(state, paths, holding, false, coded->label);
  for (const ctl::PlannedEntry& entry : plan) {
    const ctl::Step expected = entry.label != coded->label  ? ctl::Step::kUnchanged
                               : entry.list == ListKind::kObjects ? ctl::Step::kRekey
                                                                  : ctl::Step::kReadmit;
    Check(entry.step == expected, "a rotated label re-keys its objects and readmits its processes");
  }
  CheckWords(plan, false);
}

}  // namespace
}  // namespace kelvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvane;
  using namespace kelvane::fuzz;
  DesiredState state;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const ctl::Failure failure = ctl::ParseDesiredState(text, "p.toml", &state)) {
    Check(failure.status == ctl::kExitData, "a refused policy is a data error");
    Check(failure.message.english.rfind("p.toml:", 0) == 0, "a refusal names the file and line");
    return 0;
  }
  CheckEntries(state);

  // The entries a run would send: those whose paths fit the code page.
  DesiredState sendable;
  std::vector<frontend::PathItem> paths;
  for (const ctl::DesiredEntry& entry : state.entries) {
    std::string encoded;
    if (frontend::EncodePath(entry.path, &encoded) != frontend::PathCheck::kFits) continue;
    sendable.entries.push_back(entry);
    paths.push_back({entry.path, encoded});
  }
  sendable.pruneLabels = state.pruneLabels;

  const frontend::Listing empty[3] = {{true, {}}, {true, {}}, {true, {}}};
  frontend::Listing holding[3] = {{true, {}}, {true, {}}, {true, {}}};
  for (size_t i = 0; i < paths.size(); ++i) {
    holding[static_cast<int>(sendable.entries[i].list)].entries.push_back(paths[i].encoded);
  }
  for (bool prune : {false, true}) {
    const auto first = ctl::Plan(sendable, paths, empty, prune, "");
    Check(first.size() == paths.size(), "against empty lists the plan is the file's entries");
    for (const ctl::PlannedEntry& entry : first) {
      Check(entry.step == ctl::Step::kAdd, "against empty lists each entry is added");
    }
    for (const ctl::PlannedEntry& entry : ctl::Plan(sendable, paths, holding, prune, "")) {
      Check(!ctl::Sends(entry.step), "a second run sends nothing");
    }
    CheckStrays(sendable, paths, holding, prune);
  }
  CheckRotation(sendable, paths, holding);
  return 0;
}
