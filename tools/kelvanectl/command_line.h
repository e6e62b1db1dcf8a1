// The command line: a command, its options and its paths. Options may
// stand anywhere before "--"; "--name=value" and "--name value" are alike.
#ifndef KELVANECTL_COMMAND_LINE_H
#define KELVANECTL_COMMAND_LINE_H

#include <string>
#include <vector>

#include "tools/kelvanectl/commands.h"

namespace kelvanectl {

struct Invocation {
  const Command* command = nullptr;  // null: no command, or help on a noun
  bool help = false;                 // --help, -h, or the help command
  std::string noun;                  // the noun alone, for help on it: "object"

  bool json = false;
  bool codeStdin = false;
  bool keepGoing = false;
  std::string library;   // --library FILE; empty: the default
  std::string fromFile;  // --from FILE
  std::vector<std::string> paths;
};

// Parses the arguments after the program name. False, with `error` saying
// what is wrong, on a usage error.
bool ParseCommandLine(const std::vector<std::string>& arguments, Invocation* invocation,
                      std::string* error);

}  // namespace kelvanectl

#endif  // KELVANECTL_COMMAND_LINE_H
