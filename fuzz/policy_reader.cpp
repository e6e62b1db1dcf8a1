// The policy reader of `kelvanectl apply`: any bytes as a policy file, on
// to the plan. The reader either refuses the text, naming the file and a
// line, or gives entries that keep its promises (absolute paths without
// trailing separators, one per list, labels without '=', control
// characters or spaces at their ends); planned against empty lists each
// entry is an add, and against lists that hold every entry nothing is sent.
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
  }
  return 0;
}
