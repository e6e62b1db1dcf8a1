#include "tools/kelvanectl/help.h"

#include <stdio.h>

#include "tools/frontend/outcome.h"
#include "tools/kelvanectl/exit_code.h"
#include "tools/kelvanectl/list_report.h"
#include "tools/kelvanectl/options.h"

namespace kelvane::ctl {
namespace {

struct ExitHelp {
  int code;
  const char* text;
};

const ExitHelp kExitCodes[] = {
    {kExitDone, "done: every request succeeded, or the list was read"},
    {kExitRefused, "refused by the driver, or its answer was not recognised"},
    {kExitExists, "the entry is in the list already"},
    {kExitMissing, "no such entry; for status, the driver is absent"},
    {kExitWrongCode, "wrong authorization code"},
    {kExitUsage, "the command line is wrong"},
    {kExitData, "a path or code that cannot be sent, or new codes that differ: nothing sent"},
    {kExitNoInput, "the --from file or an authorization code could not be read"},
    {kExitUnreachable, "no answer from the driver: nothing sent, or the outcome is unknown"},
    {kExitSoftware, "this system cannot convert text into the library's code page"},
    {kExitOsError, "out of memory, or apply could not take its lock"},
    {kExitLibrary, "the library could not be loaded, or lacks one of its 13 exports"},
    {kExitInterrupted, "interrupted by Ctrl-C before every path was sent"},
};

// Where the summaries of commands and options begin, after "  ".
const ExitHelp kApplyExitCodes[] = {
    {kExitDone, "the lists hold what FILE says; on a dry run, the plan was printed"},
    {kExitRefused, "the driver refused an add or a prune, or its answer was not recognised"},
    {kExitUsage, "the command line is wrong"},
    {kExitData,
     "FILE is no policy, a path or code cannot be sent, a label has no code, or --prune "
     "would empty the lists without --force: nothing sent"},
    {kExitNoInput, "FILE or the codes could not be read"},
    {kExitUnreachable, "no answer from the driver: nothing sent, or the outcome is unknown"},
    {kExitInterrupted, "interrupted by Ctrl-C before every entry was sent"},
};

constexpr size_t kNameColumn = 21;

std::string Padded(const std::string& text, size_t width) {
  return text + std::string(text.size() < width ? width - text.size() : 1, ' ');
}

std::string Numbered(int code, const char* text) {
  char line[16];
  snprintf(line, sizeof line, "  %3d  ", code);
  return line + std::string(text) + "\n";
}

// "-h, --help", "--from FILE".
std::string OptionLine(const Option& option) {
  std::string shown = option.shortName != nullptr ? std::string(option.shortName) + ", " : "";
  shown += option.name;
  if (option.value != nullptr) shown += std::string(" ") + option.value;
  return "  " + Padded(shown, kNameColumn) + option.text + "\n";
}

std::string Usage(const Subject& command) {
  const std::string arguments = ArgumentsOf(command);
  return "kelvanectl " + NameOf(command) + (arguments.empty() ? "" : " " + arguments);
}

std::string CommandList(const std::string& noun) {
  std::string text;
  for (size_t i = 0; i < kCommandCount; ++i) {
    const CommandText& command = kCommandTexts[i];
    const std::string name = NameOf(command.subject);
    if (noun.empty() || name.compare(0, noun.size() + 1, noun + " ") == 0) {
      text += "  " + Padded(name, kNameColumn) + command.summary + "\n";
    }
  }
  return text;
}

std::string CommandHelp(const Subject& command) {
  std::string text =
      "Usage: " + Usage(command) + "\n\n" + TextOf(command).details + "\nOptions:\n";
  for (size_t i = 0; i < kOptionCount; ++i) {
    if (kOptions[i].appliesTo(command)) text += OptionLine(kOptions[i]);
  }
  if (const frontend::Request* request = RequestOf(command)) {
    text += "\nResults for each path, with their exit codes:\n";
    for (size_t i = 0; i < frontend::kOutcomeRowCount; ++i) {
      const frontend::OutcomeRow& row = frontend::kOutcomeRows[i];
      if (row.request == *request) text += Numbered(ExitCodeOf(row.status), row.message);
    }
    text += Numbered(kExitUnreachable, frontend::kNotSentMessage);
    text += Numbered(kExitUnreachable, frontend::kNoAnswerMessage);
    text +=
        "\nEach request waits the driver's settle delay of a second for its verdict.\n"
        "Where the result cannot tell what happened, the list is read afterwards\n"
        "and the result says what it shows; with --idempotent an entry there\n"
        "already (add) or not there (remove) is done, status unchanged.\n";
  } else if (command == Subject(Tool::kStatus)) {
    text += "\nStates, with their exit codes:\n";
    for (DriverState state :
         {DriverState::kServing, DriverState::kAbsent, DriverState::kNotAnswering}) {
      text += Numbered(ExitCodeOf(state), WordOf(state));
    }
  } else if (command == Subject(Tool::kApply)) {
    text += "\nExit codes (--detailed-exitcode: 0, 2 changes made or pending, 1 any error):\n";
    for (const ExitHelp& exit : kApplyExitCodes) text += Numbered(exit.code, exit.text);
  } else if (ReachesDriver(command)) {
    text += "\nResults, with their exit codes:\n";
    text += Numbered(kExitDone, "the driver answered");
    text += Numbered(kExitUnreachable, kNoListAnswer);
  }
  text += "\nSee kelvanectl --help for every exit code.\n";
  return text;
}

std::string NounHelp(const std::string& noun) {
  return "Usage: kelvanectl " + noun + " VERB [OPTIONS] [PATH...]\n\nCommands:\n" +
         CommandList(noun) + "\nkelvanectl " + noun + " VERB --help tells more.\n";
}

std::string ToolHelp() {
  std::string text =
      "Usage: kelvanectl COMMAND [OPTIONS] [PATH...]\n"
      "\n"
      "Administers the kelvane file-protection driver: controlled objects (files\n"
      "and directories that may not be changed), trusted processes (programs that\n"
      "may change them) and non-controlled directories (which control leaves\n"
      "alone).\n"
      "\n"
      "Commands:\n" +
      CommandList("") +
      "\n"
      "Options:\n";
  for (size_t i = 0; i < kOptionCount; ++i) text += OptionLine(kOptions[i]);
  text +=
      "\n"
      "Authorization codes are asked on the terminal without echo, a new one\n"
      "twice; with --code-stdin they are read from standard input, one per line\n"
      "(rekey: the current code, then the new one). They are never taken from\n"
      "the command line or the environment.\n"
      "\n"
      "Every request waits the driver's settle delay of a second for its verdict;\n"
      "a single one on a terminal says that it is waiting.\n"
      "\n"
      "A relative path is made absolute against the current directory. Paths\n"
      "are UTF-8 text, sent in the library's code page; a path that the\n"
      "code page cannot hold, or longer than 255 bytes in it, is refused before\n"
      "anything is sent.\n"
      "\n"
      "Exit codes:\n";
  for (const ExitHelp& exit : kExitCodes) text += Numbered(exit.code, exit.text);
  text += "\nkelvanectl COMMAND --help tells more about each command.\n";
  return text;
}

}  // namespace

std::string HelpText(const Invocation& invocation) {
  if (invocation.command) return CommandHelp(*invocation.command);
  if (!invocation.noun.empty()) return NounHelp(invocation.noun);
  return ToolHelp();
}

std::string HelpHint(const Invocation& invocation) {
  if (invocation.command) return "Try 'kelvanectl " + NameOf(*invocation.command) + " --help'.";
  if (!invocation.noun.empty()) return "Try 'kelvanectl " + invocation.noun + " --help'.";
  return "Try 'kelvanectl --help'.";
}

}  // namespace kelvane::ctl
