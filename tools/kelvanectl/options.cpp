#include "tools/kelvanectl/options.h"

#include "tools/frontend/translation.h"

namespace kelvane::ctl {
namespace {

bool Always(const Subject&) { return true; }
// --version takes no command (the tool answers it before it parses).
bool Never(const Subject&) { return false; }
bool IsApply(const Subject& command) { return command == Subject(Tool::kApply); }
bool IsExport(const Subject& command) { return command == Subject(Tool::kExport); }
bool IsStatus(const Subject& command) { return command == Subject(Tool::kStatus); }
bool WithCodes(const Subject& command) {
  return CodesOf(command) != frontend::CodesNeeded::kNone || IsApply(command);
}
bool InBatches(const Subject& command) { return TakesPaths(command) || IsApply(command); }
// An add, or apply: the commands that warn of paths that do not exist.
bool AddsPaths(const Subject& command) {
  const frontend::Request* request = RequestOf(command);
  return (request != nullptr && request->action == frontend::Action::kAdd) || IsApply(command);
}
// validate reports as the commands that ask the driver do.
bool Reports(const Subject& command) {
  return ReachesDriver(command) || command == Subject(Tool::kValidate);
}

}  // namespace

const Option kOptions[] = {
    {"--code-stdin", nullptr, nullptr,
     N_("read the authorization codes from standard input, not the terminal"), WithCodes,
     &Invocation::codeStdin, nullptr},
    {"--from", nullptr, "FILE",
     N_("take the paths from FILE too, one per line (UTF-8; - for standard input)"), TakesPaths,
     nullptr, &Invocation::fromFile},
    {"--keep-going", nullptr, nullptr, N_("go on with the next path after one that failed"),
     InBatches, &Invocation::keepGoing, nullptr},
    {"--idempotent", nullptr, nullptr,
     N_("count an add of an entry there already, or a remove of one not there, as done"),
     TakesPaths, &Invocation::idempotent, nullptr},
    {"--dry-run", nullptr, nullptr, N_("read the lists and print the plan; send nothing"), IsApply,
     &Invocation::dryRun, nullptr},
    {"--prune", nullptr, nullptr, N_("remove the entries that are in the lists but not in FILE"),
     IsApply, &Invocation::prune, nullptr},
    {"--force", nullptr, nullptr, N_("with --prune, prune even when FILE names no entry"), IsApply,
     &Invocation::force, nullptr},
    {"--rotate", nullptr, "LABEL",
     N_("give LABEL's entries a new code: objects re-keyed, processes removed and added"), IsApply,
     nullptr, &Invocation::rotate},
    {"--progress", nullptr, "FORM",
     N_("progress on standard error: bar (on a terminal, the default), json lines, or none"),
     IsApply, nullptr, &Invocation::progress},
    {"--verbose", nullptr, nullptr,
     N_("name each path to add that does not exist, not only the first few"), AddsPaths,
     &Invocation::verbose, nullptr},
    {"--lock-timeout", nullptr, "DURATION",
     N_("wait at most DURATION (30s, 5m) for another apply's lock; without it, fail at once"),
     IsApply, nullptr, &Invocation::lockTimeout},
    {"--plan-out", nullptr, "PLAN",
     N_("with --dry-run, save the plan to PLAN, for review and apply --plan"), IsApply, nullptr,
     &Invocation::planOut},
    {"--plan", nullptr, "PLAN",
     N_("send exactly the saved PLAN; refused when its policy or the lists changed"), IsApply,
     nullptr, &Invocation::plan},
    {"--parallelism", nullptr, "N",
     N_("send from N worker processes at once, each path's steps in order (default 10)"),
     IsApply, nullptr, &Invocation::parallelism},
    {"--detailed-exitcode", nullptr, nullptr,
     N_("exit 0 when nothing changes, 2 when something changed or would, 1 on any error"), IsApply,
     &Invocation::detailedExitcode, nullptr},
    {"--list", nullptr, "LIST", N_("for export: that list alone (object, process or exempt)"),
     IsExport, nullptr, &Invocation::list},
    {"--format", nullptr, "FORMAT",
     N_("for status: text, json, or prometheus (exit 0 once the metrics are written)"), IsStatus,
     nullptr, &Invocation::format},
    {"--json", nullptr, nullptr, N_("print the result as one JSON document"), Reports,
     &Invocation::json, nullptr},
    {"--quiet", "-q", nullptr, N_("print only errors"), Reports, &Invocation::quiet, nullptr},
    {"--library", nullptr, "FILE", N_("load the library from FILE"), ReachesDriver, nullptr,
     &Invocation::library},
    {"--help", "-h", nullptr, N_("show this help"), Always, &Invocation::help, nullptr},
    {"--version", nullptr, nullptr, N_("print the versions of the tool and of the library"), Never,
     &Invocation::version, nullptr},
};
// Counted from the array, as the header declares it without a size.
const size_t kOptionCount = sizeof kOptions / sizeof *kOptions;

}  // namespace kelvane::ctl
