// kelvanectl --version: the tool's version, and the path and version of
// the library it loads.
#ifndef KELVANECTL_VERSION_H
#define KELVANECTL_VERSION_H

#include <string>
#include <vector>

namespace kelvane::ctl {

// Whether the arguments ask for the versions: "--version" before any "--".
bool AsksVersion(const std::vector<std::string>& arguments);

// Prints the versions and returns the exit code. Besides --version the
// arguments may name the library with --library FILE, and nothing else.
int RunVersion(const std::vector<std::string>& arguments);

// The version the library file at `path` carries, empty when it carries none.
std::string LibraryVersion(const std::string& path);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_VERSION_H
