// The subcommands: a noun for each of the driver's lists, a verb for what
// to do with it, status, and the shell completion.
#ifndef KELVANECTL_COMMANDS_H
#define KELVANECTL_COMMANDS_H

#include <stddef.h>

#include <string_view>

namespace kelvanectl {

enum class ListKind { kObject, kProcess, kExempt };
enum class Action { kAdd, kRemove, kRekey, kList, kStatus, kCompletion };
enum class CodesNeeded { kNone, kNew, kCurrent, kCurrentAndNew };

struct Command {
  const char* name;  // "object add", "status"
  ListKind list;
  Action action;
  CodesNeeded codes;
  const char* arguments;  // what follows the name in its usage line
  const char* summary;    // one line
  const char* details;    // the rest of its help
};

// Every command, in the order help lists them.
extern const Command kCommands[];
extern const size_t kCommandCount;

// `name` is "object add" or "status"; null when no command has it.
const Command* FindCommand(std::string_view name);
// Whether `noun` names a group of commands that take a verb: "object".
bool IsNoun(std::string_view noun);

// Add, remove and rekey take paths, and may take codes.
inline bool TakesPaths(const Command& command) {
  return command.action == Action::kAdd || command.action == Action::kRemove ||
         command.action == Action::kRekey;
}

// Every command but the shell completion loads the library and asks the
// driver.
inline bool ReachesDriver(const Command& command) {
  return command.action != Action::kCompletion;
}

}  // namespace kelvanectl

#endif  // KELVANECTL_COMMANDS_H
