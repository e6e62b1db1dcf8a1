#include "standin/root.h"

#include <errno.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

namespace kelvane::standin {
namespace {

// Not the working folder, which changes with every caller: without a home,
// two programs of one user would look in two places.
std::string DatabaseHome() {
  std::vector<char> buffer(1024);
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    const int error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error != 0 || found == nullptr || entry.pw_dir == nullptr) return "";
    return entry.pw_dir;
  }
}

std::string Home() {
  const char* home = getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  return DatabaseHome();
}

}  // namespace

std::string Root() {
  const char* root = getenv("KELVANE_ROOT");
  if (root != nullptr && root[0] != '\0') return root;
  const std::string home = Home();
  return home.empty() ? "" : home + "/.kelvane";
}

std::string DevicePath(const std::string& root, const std::string& name) {
  return root + "/dev/" + name;
}

}  // namespace kelvane::standin
