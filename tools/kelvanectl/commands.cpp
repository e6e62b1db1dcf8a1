#include "tools/kelvanectl/commands.h"

namespace kelvanectl {

constexpr char kPathArguments[] = "[--from FILE] [--keep-going] [PATH...]";
constexpr char kCodedPathArguments[] = "[--code-stdin] [--from FILE] [--keep-going] [PATH...]";

const Command kCommands[] = {
    {"object add", ListKind::kObject, Action::kAdd, CodesNeeded::kNew, kCodedPathArguments,
     "put files or directories under control",
     "Puts each PATH under control, all under one new authorization code. The\n"
     "code is asked twice and must match; with --code-stdin it is the first line\n"
     "of standard input.\n"},
    {"object remove", ListKind::kObject, Action::kRemove, CodesNeeded::kCurrent,
     kCodedPathArguments, "release files or directories from control",
     "Releases each PATH from control. It needs the authorization code the path\n"
     "was put under control with, asked once; with --code-stdin it is the first\n"
     "line of standard input.\n"},
    {"object rekey", ListKind::kObject, Action::kRekey, CodesNeeded::kCurrentAndNew,
     kCodedPathArguments, "change the authorization code of controlled objects",
     "Gives each PATH a new authorization code. It asks the current code once\n"
     "and the new one twice; with --code-stdin standard input holds two lines,\n"
     "the current code first, then the new one.\n"},
    {"object list", ListKind::kObject, Action::kList, CodesNeeded::kNone, "",
     "list the controlled objects",
     "Lists the controlled objects. The library also writes them into ctrl.data\n"
     "in the system directory.\n"},
    {"process add", ListKind::kProcess, Action::kAdd, CodesNeeded::kNew, kCodedPathArguments,
     "admit trusted processes",
     "Admits each PATH, a program, as a trusted process: one that may change\n"
     "controlled objects. All are admitted under one new authorization code,\n"
     "asked twice; with --code-stdin it is the first line of standard input.\n"},
    {"process remove", ListKind::kProcess, Action::kRemove, CodesNeeded::kCurrent,
     kCodedPathArguments, "remove trusted processes",
     "Removes each PATH from the trusted processes. It needs the authorization\n"
     "code the process was admitted with, asked once; with --code-stdin it is the\n"
     "first line of standard input.\n"},
    {"process list", ListKind::kProcess, Action::kList, CodesNeeded::kNone, "",
     "list the trusted processes",
     "Lists the trusted processes. The library also writes them into pactrl.data\n"
     "in the system directory.\n"},
    {"exempt add", ListKind::kExempt, Action::kAdd, CodesNeeded::kNone, kPathArguments,
     "add non-controlled directories",
     "Adds each PATH to the non-controlled directories, which control leaves\n"
     "alone. No authorization code is involved.\n"},
    {"exempt remove", ListKind::kExempt, Action::kRemove, CodesNeeded::kNone, kPathArguments,
     "remove non-controlled directories",
     "Removes each PATH from the non-controlled directories. No authorization\n"
     "code is involved.\n"},
    {"exempt list", ListKind::kExempt, Action::kList, CodesNeeded::kNone, "",
     "list the non-controlled directories",
     "Lists the non-controlled directories. The library also writes them into\n"
     "notctrl.data in the system directory.\n"},
    {"status", ListKind::kObject, Action::kStatus, CodesNeeded::kNone, "",
     "tell whether the driver answers",
     "Asks the driver for its three lists and tells whether it answered, with\n"
     "the number of entries in each and the library that was loaded.\n"},
    {"completion bash", ListKind::kObject, Action::kCompletion, CodesNeeded::kNone, "",
     "print the bash completion script",
     "Prints the bash completion of kelvanectl: its commands, options and paths.\n"
     "The script is made from the tool's own tables, so it always matches the\n"
     "tool that printed it. Load it into the running shell with\n"
     "\n"
     "    source <(kelvanectl completion bash)\n"
     "\n"
     "or save it as kelvanectl in a bash-completion completions folder.\n"},
};
const size_t kCommandCount = sizeof kCommands / sizeof *kCommands;

const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

bool IsNoun(std::string_view noun) {
  for (const Command& command : kCommands) {
    const std::string_view name = command.name;
    if (name.size() > noun.size() && name.substr(0, noun.size()) == noun &&
        name[noun.size()] == ' ') {
      return true;
    }
  }
  return false;
}

}  // namespace kelvanectl
