// The paths of a command, from its command line and its --from file (or
// standard input), made absolute, checked and converted into the code page
// before anything is sent.
#ifndef KELVANECTL_PATH_INPUT_H
#define KELVANECTL_PATH_INPUT_H

#include <stddef.h>

#include <string>
#include <vector>

#include "tools/frontend/paths.h"
#include "tools/kelvanectl/exit_code.h"

namespace kelvane::ctl {

// A path as read, and where it came from: "" for the command line (then
// `position` counts the paths there from 1), "FILE:LINE" for a path file.
struct PathSource {
  std::string text;
  std::string origin;
  size_t position = 0;
};

// The paths of `file`, or of standard input for "-", one per line: line
// ends "\n" or "\r\n"; a UTF-8 byte order mark at its start, empty lines
// and lines beginning with '#' are dropped. A failure when it cannot be
// read, or when it is no UTF-8 but reads as GBK: then the message tells how
// to convert it.
Failure ReadPathFile(const std::string& file, std::vector<PathSource>* paths);

// `text` made absolute against the current directory when it is relative.
// On the stand-in platform a path with a drive letter ("C:\data") or a
// leading backslash is a Windows path, taken as it stands.
std::string MakeAbsolute(const std::string& text);

// Each source made absolute and converted into `items`, or, when any
// cannot be sent, each such one named on standard error and nothing kept.
Failure PreparePaths(const std::vector<PathSource>& sources,
                     std::vector<frontend::PathItem>* items);

// Each path kept once, in the order first named: a path given twice in
// one command is one request, as a second would only find the first one's
// work done ("already a non-controlled directory") and count as a failure.
void DropRepeats(std::vector<frontend::PathItem>* items);

// How many paths that do not exist are named a line each; more are told
// in one line that names the first of them, unless `verbose`.
inline constexpr size_t kMissingNamed = 3;

// Each of `paths` that does not exist on this machine named in a warning
// on standard error: it is sent all the same, or on a dry run would be.
// Called once nothing but the sending is left, so that a warning never
// claims a send that a later failure prevents.
void WarnMissing(const std::vector<frontend::PathItem>& paths, bool dryRun, bool verbose);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_PATH_INPUT_H
