#include "tools/kelvanectl/read_policy.h"

#include <stdio.h>

#include <algorithm>

#include "tools/frontend/translation.h"
#include "tools/kelvanectl/output.h"
#include "tools/kelvanectl/path_input.h"
#include "tools/kelvanectl/policy_warnings.h"

namespace kelvane::ctl {

Failure ReadPolicy(const Invocation& invocation, const std::string& file, DesiredState* state,
                   std::vector<frontend::PathItem>* paths) {
  if (Failure failure = ReadDesiredState(file, state)) return failure;
  const bool rotatedKnown =
      std::any_of(state->entries.begin(), state->entries.end(),
                  [&](const DesiredEntry& e) { return e.label == invocation.rotate; });
  if (!invocation.rotate.empty() && !rotatedKnown) {
    return {kExitData, Say("no entry of %s has the label %s that --rotate names: nothing was sent",
                           file, invocation.rotate)};
  }
  std::vector<PathSource> sources;
  for (const DesiredEntry& entry : state->entries) sources.push_back({entry.path, entry.origin});
  if (Failure failure = PreparePaths(sources, paths)) return failure;
  std::vector<std::string> warnings = state->warnings;
  for (std::string& warning : PolicyWarnings(*state, *paths))
    warnings.push_back(std::move(warning));
  for (const std::string& warning : invocation.quiet ? std::vector<std::string>() : warnings) {
    Print(stderr, "kelvanectl: %s\n",
          frontend::Format(frontend::Tr("warning: %s"), warning.c_str()).c_str());
  }
  return {};
}

}  // namespace kelvane::ctl
