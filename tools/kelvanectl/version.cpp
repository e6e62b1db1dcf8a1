#include "tools/kelvanectl/version.h"

#include <stdio.h>

#include "kelvane_version.h"
#include "tools/kelvanectl/exit_code.h"
#include "tools/frontend/library.h"

namespace kelvane::ctl {
namespace {

// The library named by --library FILE or --library=FILE, or why the
// arguments are not a version request.
bool TakeLibrary(const std::vector<std::string>& arguments, std::string* file,
                 std::string* error) {
  const std::string option = "--library";
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--version") continue;
    if (argument == option) {
      if (i + 1 == arguments.size()) {
        *error = option + " needs a value";
        return false;
      }
      *file = arguments[++i];
    } else if (argument.compare(0, option.size() + 1, option + "=") == 0) {
      *file = argument.substr(option.size() + 1);
    } else {
      *error = "--version takes no " + argument;
      return false;
    }
  }
  return true;
}

}  // namespace

bool AsksVersion(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--") return false;
    if (argument == "--version") return true;
  }
  return false;
}

int RunVersion(const std::vector<std::string>& arguments) {
  std::string file;
  std::string error;
  if (!TakeLibrary(arguments, &file, &error)) {
    fprintf(stderr, "kelvanectl: %s\nTry 'kelvanectl --help'.\n", error.c_str());
    return kExitUsage;
  }
  printf("kelvanectl %s\n", KELVANE_VERSION_STRING);
  frontend::Library library;
  if (!library.Load(file, &error)) {
    fflush(stdout);
    fprintf(stderr, "kelvanectl: %s\n", error.c_str());
    return kExitLibrary;
  }
  const std::string location = library.Location();
  const std::string version = LibraryVersion(location);
  printf("Library: %s, version %s\n", location.c_str(),
         version.empty() ? "unknown" : version.c_str());
  return kExitDone;
}

}  // namespace kelvane::ctl
