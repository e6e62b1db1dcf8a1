#include "tools/kelvanectl/command_line.h"

#include "tools/frontend/translation.h"
#include "tools/kelvanectl/apply_progress.h"
#include "tools/kelvanectl/duration.h"
#include "tools/kelvanectl/options.h"

namespace kelvane::ctl {
namespace {

using frontend::Format;
using frontend::Say;
using frontend::Tr;

// Takes the option at `arguments[*index]`, and its value where it has one.
bool TakeOption(const std::vector<std::string>& arguments, size_t* index, Invocation* invocation,
                frontend::Message* error) {
  const std::string& argument = arguments[*index];
  // Only the first '=' splits, so "--from=a=b" gives the value "a=b". Without one, find returns
  // npos and substr keeps the whole argument as the name.
  const size_t equals = argument.find('=');
  const std::string name = argument.substr(0, equals);
  for (size_t i = 0; i < kOptionCount; ++i) {
    const Option& option = kOptions[i];
    if (name != option.name && (option.shortName == nullptr || name != option.shortName)) {
      continue;
    }
    if (option.flag != nullptr) {
      if (equals != std::string::npos) {
        *error = Say("%s takes no value", name.c_str());
        return false;
      }
      invocation->*option.flag = true;
      return true;
    }
    std::string& value = invocation->*option.field;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (*index + 1 < arguments.size()) {
      // Moves the caller's index too, so its loop does not read the value again as an option or a
      // word. The next argument is taken whatever it looks like, which is what lets "--from -"
      // work.
      value = arguments[++*index];
    } else {
      // Drops a value from an earlier use of the same option, which would otherwise pass the check
      // below.
      value.clear();
    }
    // Also catches "--from=". Given relies on this: an empty field means the option was not given.
    if (value.empty()) {
      *error = Say("%s needs a value", name.c_str());
      return false;
    }
    return true;
  }
  *error = Say("unknown option %s", name.c_str());
  return false;
}

// Names the command from the leading words; `*used` tells how many.
bool TakeCommand(const std::vector<std::string>& words, size_t* used, Invocation* invocation,
                 frontend::Message* error) {
  *used = 0;
  if (words.empty()) {
    if (!invocation->help) *error = Say("no command given");
    return invocation->help;
  }
  if (std::optional<Subject> command = FindCommand(words[0])) {
    invocation->command = command;
    *used = 1;
    return true;
  }
  if (!IsNoun(words[0])) {
    *error = Say("unknown command %s", words[0].c_str());
    return false;
  }
  invocation->noun = words[0];
  *used = 1;
  // A noun alone is enough for help: `noun` is set, `command` stays empty, and the result is true.
  if (words.size() == 1) {
    if (!invocation->help) *error = Say("%s needs a verb", words[0].c_str());
    return invocation->help;
  }
  invocation->command = FindCommand(words[0] + " " + words[1]);
  if (!invocation->command) {
    *error = Say("unknown command %s %s", words[0].c_str(), words[1].c_str());
    return false;
  }
  *used = 2;
  return true;
}

bool Given(const Invocation& invocation, const Option& option) {
  return option.flag != nullptr ? invocation.*option.flag : !(invocation.*option.field).empty();
}

// What the options given mean for the command chosen.
bool CheckOptions(const Invocation& invocation, frontend::Message* error) {
  const Subject& command = *invocation.command;
  const std::string name = NameOf(command);
  // apply and validate take one FILE.
  const bool apply = command == Subject(Tool::kApply) || command == Subject(Tool::kValidate);
  for (size_t i = 0; i < kOptionCount; ++i) {
    if (Given(invocation, kOptions[i]) && !kOptions[i].appliesTo(command)) {
      *error = kOptions[i].flag == &Invocation::codeStdin
                   ? Say("%s takes no authorization code", name.c_str())
                   : Say("%s takes no %s", name.c_str(), kOptions[i].name);
      return false;
    }
  }
  if (invocation.codeStdin && invocation.fromFile == "-") {
    *error = Say("--from - and --code-stdin both read standard input: give the paths in a file");
  } else if (TakesPaths(command) && invocation.paths.empty() && invocation.fromFile.empty()) {
    *error = Say("%s needs a PATH or --from FILE", name.c_str());
  } else if (apply && !invocation.plan.empty()) {
    // A saved plan brings its policy and its options.
    const bool planned = invocation.paths.empty() && !invocation.dryRun && !invocation.prune &&
                         !invocation.force && invocation.rotate.empty() &&
                         invocation.planOut.empty();
    if (!planned)
      *error =
          Say("--plan takes its policy and options from the plan: give no FILE, "
              "--dry-run, --prune, --force, --rotate or --plan-out");
  } else if (!invocation.planOut.empty() && !invocation.dryRun) {
    *error = Say("--plan-out saves the plan of a dry run: give --dry-run too");
  } else if ((apply || command == Subject(Tool::kShowPlan)) && invocation.paths.size() != 1) {
    *error = Say("%s needs one FILE", name.c_str());
  } else if (!TakesPaths(command) && !apply && command != Subject(Tool::kShowPlan) &&
             !invocation.paths.empty()) {
    *error = Say("%s takes no path", name.c_str());
  }
  return error->english.empty();
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& arguments, Invocation* invocation,
                      frontend::Message* error) {
  *error = {};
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
    if (!words.empty()) *error = Say("help takes a command, not %s", words[0].c_str());
    return error->english.empty();
  }
  invocation->paths = std::move(words);
  if (!CheckOptions(*invocation, error)) return false;
  if (!IsProgressForm(invocation->progress)) {
    *error = Say("--progress takes bar, json or none, not %s", invocation->progress);
    return false;
  }
  if (!invocation->lockTimeout.empty()) {
    const std::optional<std::chrono::milliseconds> patience =
        ParseDuration(invocation->lockTimeout);
    if (!patience) {
      *error = Say("--lock-timeout takes a duration such as 30s, 5m or 0, up to a week, not %s",
                   invocation->lockTimeout);
      return false;
    }
    invocation->lockPatience = *patience;
  }
  if (!invocation->parallelism.empty()) {
    const std::string& given = invocation->parallelism;
    const bool digits =
        given.size() <= 2 && given.find_first_not_of("0123456789") == std::string::npos;
    const size_t workers = digits ? std::stoul(given) : 0;
    if (workers < 1 || workers > kMaxWorkers) {
      *error = Say("--parallelism takes a number from 1 to %zu, not %s", kMaxWorkers, given);
      return false;
    }
    invocation->workers = workers;
  }
  return true;
}

}  // namespace kelvane::ctl
