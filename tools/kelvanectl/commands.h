// The subcommands: a noun for each of the driver's lists with a verb for
// what to do with it, and the tool's own commands (status, apply, the shell
// completion). A command is named by what it is about; its words come from
// that.
#ifndef KELVANECTL_COMMANDS_H
#define KELVANECTL_COMMANDS_H

#include <stddef.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "tools/frontend/requests.h"

namespace kelvane::ctl {

// Commands about no single list.
enum class Tool { kStatus, kApply, kValidate, kExport, kShowPlan, kCompletion };

// A request on a list ("object add"), the reading of a list ("object
// list"), or a command of the tool ("status").
using Subject = std::variant<frontend::Request, ListKind, Tool>;

// "object add", "object list", "status".
std::string NameOf(const Subject& subject);
// The command named `name`; nothing when no command has it.
std::optional<Subject> FindCommand(std::string_view name);
// Whether `noun` names a group of commands that take a verb: "object".
bool IsNoun(std::string_view noun);

struct CommandText {
  Subject subject;
  const char* summary;  // one line
  const char* details;  // the rest of its help
};
// Every command, in the order help lists them.
extern const CommandText kCommandTexts[];
extern const size_t kCommandCount;
const CommandText& TextOf(const Subject& subject);

// What follows the name in the usage line.
std::string ArgumentsOf(const Subject& subject);

inline const frontend::Request* RequestOf(const Subject& subject) {
  return std::get_if<frontend::Request>(&subject);
}
// Add, remove and rekey take paths.
inline bool TakesPaths(const Subject& subject) { return RequestOf(subject) != nullptr; }
// Every command but the shell completion and validate loads the library
// and asks the driver.
inline bool ReachesDriver(const Subject& subject) {
  return subject != Subject(Tool::kCompletion) && subject != Subject(Tool::kValidate);
}
// The codes the command needs; none for a list or status, and for apply
// the file tells.
frontend::CodesNeeded CodesOf(const Subject& subject);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_COMMANDS_H
