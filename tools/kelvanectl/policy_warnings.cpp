#include "tools/kelvanectl/policy_warnings.h"

#include <ctype.h>

#include "tools/frontend/translation.h"

namespace kelvane::ctl {
namespace {

// "C:\data", "\\server\share": Windows compares its file names without
// regard to case. A POSIX path is left alone: there case tells files apart.
bool IsWindowsPath(const std::string& path) {
  return (path.size() >= 2 && path[1] == ':') || path.compare(0, 2, "\\\\") == 0;
}

// Equal but for the case of their ASCII letters.
bool SameButCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a == b) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string Shown(const frontend::PathItem& path) { return frontend::ShownPath(path.encoded); }

}  // namespace

std::vector<std::string> PolicyWarnings(const DesiredState& state,
                                        const std::vector<frontend::PathItem>& paths) {
  std::vector<std::string> warnings;
  for (size_t i = 0; i < state.entries.size(); ++i) {
    const DesiredEntry& entry = state.entries[i];
    for (size_t j = 0; j < i; ++j) {
      const DesiredEntry& other = state.entries[j];
      if (other.list == entry.list && IsWindowsPath(entry.path) &&
          SameButCase(other.path, entry.path)) {
        warnings.push_back(entry.origin + ": " +
                           frontend::Format(frontend::Tr("%s and %s (%s) differ only in case: "
                                                         "on Windows they are the same file"),
                                            Shown(paths[i]).c_str(), Shown(paths[j]).c_str(),
                                            other.origin.c_str()));
      }
    }
    // The list call leaves out of ctrl.data every object whose path holds
    // the byte 0x7E anywhere: a '~', or the second byte of a character such
    // as GBK's 硚 (B3 7E).
    if (entry.list == ListKind::kObjects && paths[i].encoded.find('~') != std::string::npos) {
      warnings.push_back(
          entry.origin + ": " +
          frontend::Format(frontend::Tr("%s holds the byte 0x7E in the code page: ctrl.data, "
                                        "the list's export file, will leave it out"),
                           Shown(paths[i]).c_str()));
    }
  }
  return warnings;
}

}  // namespace kelvane::ctl
