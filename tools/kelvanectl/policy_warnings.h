// What a policy may hold and still surprise its reader: two paths that
// Windows takes for one file, and a controlled object that ctrl.data, the
// list's export file, leaves out.
#ifndef KELVANECTL_POLICY_WARNINGS_H
#define KELVANECTL_POLICY_WARNINGS_H

#include <string>
#include <vector>

#include "tools/frontend/paths.h"
#include "tools/kelvanectl/desired_state.h"

namespace kelvane::ctl {

// The warnings, "FILE:LINE: ...", for the entries of `state` with their
// paths as sent, `paths`.
std::vector<std::string> PolicyWarnings(const DesiredState& state,
                                        const std::vector<frontend::PathItem>& paths);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_POLICY_WARNINGS_H
