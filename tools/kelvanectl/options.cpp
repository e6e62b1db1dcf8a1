#include "tools/kelvanectl/options.h"

namespace kelvanectl {
namespace {

bool Always(const Command&) { return true; }
bool WithCodes(const Command& command) { return command.codes != CodesNeeded::kNone; }

}  // namespace

const Option kOptions[] = {
    {"--code-stdin", nullptr, nullptr,
     "read the authorization code from standard input, not the terminal", WithCodes,
     &Invocation::codeStdin, nullptr},
    {"--from", nullptr, "FILE", "take the paths from FILE too, one per line (UTF-8)", TakesPaths,
     nullptr, &Invocation::fromFile},
    {"--keep-going", nullptr, nullptr, "go on with the next path after one that failed",
     TakesPaths, &Invocation::keepGoing, nullptr},
    {"--json", nullptr, nullptr, "print the result as one JSON document", ReachesDriver,
     &Invocation::json, nullptr},
    {"--library", nullptr, "FILE", "load the library from FILE", ReachesDriver, nullptr,
     &Invocation::library},
    {"--help", "-h", nullptr, "show this help", Always, &Invocation::help, nullptr},
};
const size_t kOptionCount = sizeof kOptions / sizeof *kOptions;

}  // namespace kelvanectl
