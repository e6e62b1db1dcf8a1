// The command line: a command, its options and its paths. Options may
// stand anywhere before "--"; "--name=value" and "--name value" are alike.
#ifndef KELVANECTL_COMMAND_LINE_H
#define KELVANECTL_COMMAND_LINE_H

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tools/kelvanectl/commands.h"

namespace kelvane::ctl {

// The most worker processes an apply sends from.
inline constexpr size_t kMaxWorkers = 64;

struct Invocation {
  std::optional<Subject> command;  // none: no command, or help on a noun
  bool help = false;               // --help, -h, or the help command
  bool version = false;            // --version, which run.cpp answers before the parser
  std::string noun;                // the noun alone, for help on it: "object"

  bool json = false;
  bool quiet = false;
  bool codeStdin = false;
  bool keepGoing = false;
  bool idempotent = false;
  bool dryRun = false;
  bool prune = false;
  bool force = false;
  bool detailedExitcode = false;
  std::string rotate;              // --rotate LABEL
  std::string list;                // --list LIST, of export
  std::string format;              // --format FORMAT, of status
  bool verbose = false;            // --verbose: every missing path named
  std::string progress;            // --progress FORM: bar, json or none; "": a bar on a terminal
  std::string parallelism;         // --parallelism N, as given
  size_t workers = 10;             // what it says: apply's worker processes
  std::string lockTimeout;         // --lock-timeout DURATION, as given
  std::chrono::milliseconds lockPatience{0};  // what it says: how long apply waits for the lock
  std::string planOut;             // --plan-out FILE: the dry run's plan saved
  std::string plan;                // --plan FILE: a saved plan applied
  std::string library;             // --library FILE; empty: the default
  std::string fromFile;            // --from FILE; "-" for standard input
  std::vector<std::string> paths;  // for apply, its FILE
};

// Parses the arguments after the program name. False, with `error` saying
// what is wrong, on a usage error.
bool ParseCommandLine(const std::vector<std::string>& arguments, Invocation* invocation,
                      frontend::Message* error);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_COMMAND_LINE_H
