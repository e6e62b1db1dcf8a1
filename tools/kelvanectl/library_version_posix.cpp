// The version of a Linux library is in the name of the file its links lead
// to: libkelvane.so -> libkelvane.so.1 -> libkelvane.so.1.0.0.
#include <limits.h>
#include <stdlib.h>

#include "tools/kelvanectl/version.h"

namespace kelvane::ctl {

std::string LibraryVersion(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return "";
  const std::string file = resolved;
  const std::string suffix = ".so.";
  const size_t at = file.rfind(suffix);
  if (at == std::string::npos || file.find('/', at) != std::string::npos) return "";
  const std::string version = file.substr(at + suffix.size());
  if (version.find_first_not_of("0123456789.") != std::string::npos) return "";
  return version;
}

}  // namespace kelvane::ctl
