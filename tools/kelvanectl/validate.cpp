#include "tools/kelvanectl/validate.h"

#include <stdio.h>

#include <set>

#include "tools/frontend/translation.h"
#include "tools/kelvanectl/apply_plan.h"
#include "tools/kelvanectl/capacity.h"
#include "tools/kelvanectl/failure_report.h"
#include "tools/kelvanectl/json.h"
#include "tools/kelvanectl/output.h"
#include "tools/kelvanectl/read_policy.h"

namespace kelvane::ctl {

int RunValidate(const Invocation& invocation) {
  const std::string& file = invocation.paths[0];
  DesiredState state;
  std::vector<frontend::PathItem> paths;
  if (Failure failure = ReadPolicy(invocation, file, &state, &paths)) {
    return ReportFailure(invocation, failure);
  }
  // Against empty lists every entry is an add: what the policy alone needs.
  const frontend::Listing empty[3];
  if (Failure failure = CheckPlanCapacity(Plan(state, paths, empty, false, ""), empty)) {
    return ReportFailure(invocation, failure);
  }
  size_t counts[3] = {};
  std::set<std::string> labels;
  for (const DesiredEntry& entry : state.entries) {
    ++counts[static_cast<int>(entry.list)];
    if (!entry.label.empty()) labels.insert(entry.label);
  }
  for (const auto& pruned : state.pruneLabels) labels.insert(pruned.second);
  if (invocation.json) {
    Json entries = Json::object();
    for (ListKind list : frontend::kLists) {
      entries[frontend::NamesOf(list).key] = counts[static_cast<int>(list)];
    }
    Write(stdout,
          Dump({{"command", "validate"},
                {"status", "valid"},
                {"file", file},
                {"entries", entries},
                {"labels", labels}}) +
              "\n",
          Form::kJson);
  } else if (!invocation.quiet) {
    Print(stdout, "%s\n",
          Say("%s: a policy apply takes (objects: %zu, processes: %zu, non-controlled "
              "directories: %zu, labels: %zu)",
              file, counts[0], counts[1], counts[2], labels.size())
              .shown.c_str());
  }
  return kExitDone;
}

}  // namespace kelvane::ctl
