// The codes of `kelvanectl apply`, by the labels the file names: LABEL=CODE
// lines on standard input with --code-stdin, else asked once per label.
#ifndef KELVANECTL_APPLY_CODES_H
#define KELVANECTL_APPLY_CODES_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/frontend/requests.h"
#include "tools/kelvanectl/apply_plan.h"
#include "tools/kelvanectl/command_line.h"
#include "tools/kelvanectl/desired_state.h"
#include "tools/kelvanectl/exit_code.h"

namespace kelvane::ctl {

// The code of each label, as both the new code of an add and the current
// code of a prune.
using LabelCodes = std::map<std::string, std::unique_ptr<frontend::Codes>>;

// The codes of the labels the plan sends with: from standard input, where
// every label of the file and of the prunes planned needs one (on a dry
// run too, so that it fails where the run would), or asked once per label
// (not on a dry run).
Failure GatherCodes(const Invocation& invocation, const DesiredState& state,
                    const std::vector<PlannedEntry>& plan, LabelCodes* codes);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_APPLY_CODES_H
