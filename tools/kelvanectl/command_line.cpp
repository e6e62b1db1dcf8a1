#include "tools/kelvanectl/command_line.h"

namespace kelvanectl {
namespace {

// The options, and where each is kept.
struct Flag {
  const char* name;
  bool Invocation::*field;
};
struct Valued {
  const char* name;
  std::string Invocation::*field;
};
constexpr Flag kFlags[] = {
    {"--json", &Invocation::json},
    {"--code-stdin", &Invocation::codeStdin},
    {"--keep-going", &Invocation::keepGoing},
    {"--help", &Invocation::help},
    {"-h", &Invocation::help},
};
constexpr Valued kValued[] = {
    {"--library", &Invocation::library},
    {"--from", &Invocation::fromFile},
};

// Takes the option at `arguments[*index]`, and its value where it has one.
bool TakeOption(const std::vector<std::string>& arguments, size_t* index, Invocation* invocation,
                std::string* error) {
  const std::string& argument = arguments[*index];
  const size_t equals = argument.find('=');
  const std::string name = argument.substr(0, equals);
  for (const Flag& flag : kFlags) {
    if (name != flag.name) continue;
    if (equals != std::string::npos) {
      *error = name + " takes no value";
      return false;
    }
    invocation->*flag.field = true;
    return true;
  }
  for (const Valued& valued : kValued) {
    if (name != valued.name) continue;
    if (equals != std::string::npos) {
      invocation->*valued.field = argument.substr(equals + 1);
    } else if (*index + 1 < arguments.size()) {
      invocation->*valued.field = arguments[++*index];
    } else {
      *error = name + " needs a value";
      return false;
    }
    if ((invocation->*valued.field).empty()) {
      *error = name + " needs a value";
      return false;
    }
    return true;
  }
  *error = "unknown option " + name;
  return false;
}

// Names the command from the leading words; `*used` tells how many.
bool TakeCommand(const std::vector<std::string>& words, size_t* used, Invocation* invocation,
                 std::string* error) {
  *used = 0;
  if (words.empty()) {
    if (!invocation->help) *error = "no command given";
    return invocation->help;
  }
  if (const Command* command = FindCommand(words[0])) {
    invocation->command = command;
    *used = 1;
    return true;
  }
  if (!IsNoun(words[0])) {
    *error = "unknown command " + words[0];
    return false;
  }
  invocation->noun = words[0];
  *used = 1;
  if (words.size() == 1) {
    if (!invocation->help) *error = words[0] + " needs a verb";
    return invocation->help;
  }
  invocation->command = FindCommand(words[0] + " " + words[1]);
  if (invocation->command == nullptr) {
    *error = "unknown command " + words[0] + " " + words[1];
    return false;
  }
  *used = 2;
  return true;
}

// What the options given mean for the command chosen.
bool CheckOptions(const Invocation& invocation, std::string* error) {
  const Command& command = *invocation.command;
  const std::string name = command.name;
  if (!TakesPaths(command)) {
    if (!invocation.paths.empty()) *error = name + " takes no path";
    if (!invocation.fromFile.empty()) *error = name + " takes no --from";
    if (invocation.keepGoing) *error = name + " takes no --keep-going";
  } else if (invocation.paths.empty() && invocation.fromFile.empty()) {
    *error = name + " needs a PATH or --from FILE";
  }
  if (invocation.codeStdin && command.codes == CodesNeeded::kNone) {
    *error = name + " takes no authorization code";
  }
  return error->empty();
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& arguments, Invocation* invocation,
                      std::string* error) {
  error->clear();
  std::vector<std::string> words;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      if (!TakeOption(arguments, &i, invocation, error)) return false;
    } else {
      words.push_back(argument);
    }
  }

  // "help object add" is "object add --help".
  if (!words.empty() && words[0] == "help") {
    invocation->help = true;
    words.erase(words.begin());
  }
  size_t used = 0;
  if (!TakeCommand(words, &used, invocation, error)) return false;
  words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(used));
  if (invocation->help) {
    if (!words.empty()) *error = "help takes a command, not " + words[0];
    return error->empty();
  }
  invocation->paths = std::move(words);
  return CheckOptions(*invocation, error);
}

}  // namespace kelvanectl
