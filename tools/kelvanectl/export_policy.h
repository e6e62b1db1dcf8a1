// `kelvanectl export`: the driver's lists written as a policy that apply
// takes, so that a machine that already holds entries can be taken over
// without writing its policy by hand. Applied back to the same machine it
// plans nothing to add and nothing to prune.
#ifndef KELVANECTL_EXPORT_POLICY_H
#define KELVANECTL_EXPORT_POLICY_H

#include <string>
#include <vector>

#include "tools/frontend/library.h"
#include "tools/frontend/listing.h"
#include "tools/kelvanectl/command_line.h"

namespace kelvane::ctl {

// The label each exported entry of `list` is given: codes cannot be read
// back, so one label stands for the whole list until someone parts it.
const char* ExportLabel(ListKind list);

struct ExportedPolicy {
  std::string text;                  // the TOML file, UTF-8
  std::vector<std::string> leftOut;  // entries no policy can name, as shown
};

// The lists `wanted` of `lists` (by ListKind, as read) as a policy file.
// An entry that apply would not read back as itself (a relative path, one
// with a control character, or one the code page cannot give as text)
// stands in it as a comment alone.
ExportedPolicy ExportPolicy(const std::vector<ListKind>& wanted,
                            const frontend::Listing (&lists)[3]);

int RunExport(const Invocation& invocation, const frontend::Library& library);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_EXPORT_POLICY_H
