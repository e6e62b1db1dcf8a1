/*
 * Answers a version request: AsksVersion only looks for the option, and RunVersion checks the
 * other arguments through TakeLibrary before it prints to stdout. The tool's own version comes out
 * before the library is loaded, so a failed load still shows it. The library's version is then
 * looked up by the location the loaded library reports.
 */
#include "tools/kelvanectl/version.h"

#include <stdio.h>

#include "kelvane_version.h"
#include "tools/frontend/library.h"
#include "tools/frontend/translation.h"
#include "tools/kelvanectl/exit_code.h"
#include "tools/kelvanectl/output.h"

namespace kelvane::ctl {
namespace {

using frontend::Format;
using frontend::Say;
using frontend::Tr;

// The library named by --library FILE or --library=FILE, or why the
// arguments are not a version request.
bool TakeLibrary(const std::vector<std::string>& arguments, std::string* file,
                 frontend::Message* error) {
  const std::string option = "--library";
  // A later --library replaces an earlier one. The joined form is matched on its first 10
  // characters, so --library=a.so gives a.so.
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--version") continue;
    if (argument == option) {
      if (i + 1 == arguments.size()) {
        *error = Say("%s needs a value", option.c_str());
        return false;
      }
      *file = arguments[++i];
    } else if (argument.compare(0, option.size() + 1, option + "=") == 0) {
      *file = argument.substr(option.size() + 1);
    } else {
      *error = Say("%s takes no %s", "--version", argument.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

bool AsksVersion(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    // For "-- --version" the scan stops here and the answer is false.
    if (argument == "--") return false;
    if (argument == "--version") return true;
  }
  return false;
}

int RunVersion(const std::vector<std::string>& arguments) {
  std::string file;
  frontend::Message error;
  if (!TakeLibrary(arguments, &file, &error)) {
    Print(stderr, "kelvanectl: %s\n", error.shown.c_str());
    // The empty string fills %s, giving 'kelvanectl --help'.
    Print(stderr, Tr("Try 'kelvanectl%s --help'."), "");
    fputc('\n', stderr);
    return kExitUsage;
  }
  Print(stdout, "kelvanectl %s\n", KELVANE_VERSION_STRING);
  frontend::Library library;
  if (!library.Load(file, &error)) {
    // Pushes out the buffered version line before the error reaches stderr.
    fflush(stdout);
    Print(stderr, "kelvanectl: %s\n", error.shown.c_str());
    return kExitLibrary;
  }
  const std::string location = library.Location();
  const std::string version = LibraryVersion(location);
  Print(stdout, Tr("Library: %s, version %s\n"), location.c_str(),
        version.empty() ? Tr("unknown") : version.c_str());
  return kExitDone;
}

}  // namespace kelvane::ctl
