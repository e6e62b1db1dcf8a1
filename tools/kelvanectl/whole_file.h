// A file the tool writes for others to read (a saved plan, the apply
// record): written beside its place and renamed over it, so that a reader
// sees the old file or the new one, never half of one.
#ifndef KELVANECTL_WHOLE_FILE_H
#define KELVANECTL_WHOLE_FILE_H

#include <string>
#include <system_error>

namespace kelvane::ctl {

// Writes `text` to `file` (UTF-8 path) whole; why not, when it could not.
std::error_code WriteWholeFile(const std::string& file, const std::string& text);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_WHOLE_FILE_H
