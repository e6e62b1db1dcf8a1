// A policy file as apply and validate read it: parsed, its paths checked
// and converted into the code page, its warnings on standard error.
#ifndef KELVANECTL_READ_POLICY_H
#define KELVANECTL_READ_POLICY_H

#include <string>
#include <vector>

#include "tools/frontend/paths.h"
#include "tools/kelvanectl/command_line.h"
#include "tools/kelvanectl/desired_state.h"
#include "tools/kelvanectl/exit_code.h"

namespace kelvane::ctl {

// The policy of `file` into `state`, with its paths as sent into `paths`;
// a label that --rotate names must be one of its entries'.
Failure ReadPolicy(const Invocation& invocation, const std::string& file, DesiredState* state,
                   std::vector<frontend::PathItem>* paths);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_READ_POLICY_H
