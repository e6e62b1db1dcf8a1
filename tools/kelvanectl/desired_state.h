// The file of `kelvanectl apply`: what the driver's lists should hold, as
// TOML with a table array per list. An entry has a path, and on the lists
// that take codes the label of its code: the code itself never stands in
// the file.
//
//   [[object]]
//   path = 'C:\data\report.doc'
//   code = "finance"
//
//   [[exempt]]
//   path = 'C:\temp'
#ifndef KELVANECTL_DESIRED_STATE_H
#define KELVANECTL_DESIRED_STATE_H

#include <string>
#include <vector>

#include "tools/frontend/requests.h"
#include "tools/kelvanectl/exit_code.h"

namespace kelvane::ctl {

struct DesiredEntry {
  frontend::ListKind list;
  std::string path;    // UTF-8, as the file gives it
  std::string label;   // of its code; empty for a non-controlled directory
  std::string origin;  // "FILE:LINE"
};

// The entries of the TOML document `text`, read from `file`; or why not.
Failure ParseDesiredState(const std::string& text, const std::string& file,
                          std::vector<DesiredEntry>* entries);
Failure ReadDesiredState(const std::string& file, std::vector<DesiredEntry>* entries);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_DESIRED_STATE_H
