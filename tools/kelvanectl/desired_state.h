// The file of `kelvanectl apply`: what the driver's lists should hold, as
// TOML with a table array per list. An entry has a path, and on the lists
// that take codes the label of its code: the code itself never stands in
// the file.
//
//   [[object]]
//   path = 'C:\data\report.doc'
//   label = "finance"
//
//   [[exempt]]
//   path = 'C:\temp'
//
//   [prune]
//   object = "finance"
//
// [prune] names, for the lists that take codes, the label whose code
// removes the entries the lists hold beyond the file (--prune).
#ifndef KELVANECTL_DESIRED_STATE_H
#define KELVANECTL_DESIRED_STATE_H

#include <map>
#include <string>
#include <vector>

#include "tools/frontend/requests.h"
#include "tools/kelvanectl/exit_code.h"

namespace kelvane::ctl {

struct DesiredEntry {
  ListKind list;
  std::string path;    // UTF-8, as the file gives it, without trailing separators
  std::string label;   // of its code; empty for a non-controlled directory
  std::string origin;  // "FILE:LINE"
};

struct DesiredState {
  std::vector<DesiredEntry> entries;
  // By list: the label whose code prunes it; none for the exempt list.
  std::map<ListKind, std::string> pruneLabels;
  // Entries that contradict each other: "FILE:7: C:\x is both ...".
  std::vector<std::string> warnings;
};

// A policy names at most some thousands of entries; a larger file is taken
// for a mistake (a log, an image) rather than parsed.
inline constexpr size_t kMaxPolicyBytes = 1024 * 1024;

// Paths are absolute (a Windows path, or on the stand-in a POSIX one),
// without trailing separators; a path stands once per list. Labels have no
// '=', no control character and no space at their ends.

// The TOML document `text`, read from `file`; or why not.
Failure ParseDesiredState(const std::string& text, const std::string& file, DesiredState* state);
Failure ReadDesiredState(const std::string& file, DesiredState* state);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_DESIRED_STATE_H
