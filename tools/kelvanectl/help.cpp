#include "tools/kelvanectl/help.h"

#include <stdio.h>

#include "tools/kelvanectl/listing.h"
#include "tools/kelvanectl/outcome.h"

namespace kelvanectl {
namespace {

struct OptionHelp {
  const char* name;
  const char* text;
  bool (*applies)(const Command&);
};

bool Always(const Command&) { return true; }
bool WithCodes(const Command& command) { return command.codes != CodesNeeded::kNone; }

const OptionHelp kOptions[] = {
    {"--code-stdin", "read the authorization code from standard input, not the terminal",
     WithCodes},
    {"--from FILE", "take the paths from FILE too, one per line (UTF-8)", TakesPaths},
    {"--keep-going", "go on with the next path after one that failed", TakesPaths},
    {"--json", "print the result as one JSON document", Always},
    {"--library FILE", "load the library from FILE", Always},
    {"-h, --help", "show this help", Always},
};

struct ExitHelp {
  int code;
  const char* text;
};

const ExitHelp kExitCodes[] = {
    {kExitDone, "done: every request succeeded, or the list was read"},
    {kExitRefused, "refused by the driver, or its answer was not recognised"},
    {kExitExists, "the entry is in the list already"},
    {kExitMissing, "no such entry"},
    {kExitWrongCode, "wrong authorization code"},
    {kExitUsage, "the command line is wrong"},
    {kExitData, "a path or code that cannot be sent, or new codes that differ: nothing sent"},
    {kExitNoInput, "the --from file or an authorization code could not be read"},
    {kExitUnreachable, "no answer from the driver: nothing sent"},
    {kExitSoftware, "this system cannot convert text into the library's code page"},
    {kExitOsError, "out of memory"},
    {kExitLibrary, "the library could not be loaded, or lacks one of its 13 exports"},
    {kExitInterrupted, "interrupted by Ctrl-C before every path was sent"},
};

std::string Padded(const std::string& text, size_t width) {
  return text + std::string(text.size() < width ? width - text.size() : 1, ' ');
}

std::string Numbered(int code, const char* text) {
  char line[16];
  snprintf(line, sizeof line, "  %3d  ", code);
  return line + std::string(text) + "\n";
}

std::string Usage(const Command& command) {
  std::string usage = std::string("kelvanectl ") + command.name;
  if (command.arguments[0] != '\0') usage += std::string(" ") + command.arguments;
  return usage;
}

std::string CommandList(const std::string& noun) {
  std::string text;
  for (size_t i = 0; i < kCommandCount; ++i) {
    const Command& command = kCommands[i];
    const std::string name = command.name;
    if (noun.empty() || name.compare(0, noun.size() + 1, noun + " ") == 0) {
      text += "  " + Padded(name, 16) + command.summary + "\n";
    }
  }
  return text;
}

std::string CommandHelp(const Command& command) {
  std::string text = "Usage: " + Usage(command) + "\n\n" + command.details + "\nOptions:\n";
  for (const OptionHelp& option : kOptions) {
    if (option.applies(command)) text += "  " + Padded(option.name, 16) + option.text + "\n";
  }
  if (TakesPaths(command)) {
    text += "\nResults for each path, with their exit codes:\n";
    for (size_t i = 0; i < kOutcomeRowCount; ++i) {
      const OutcomeRow& row = kOutcomeRows[i];
      if (std::string(row.command) != command.name) continue;
      text += Numbered(ExitCodeOf(row.outcome.status), row.outcome.message);
    }
    text += Numbered(kExitUnreachable, kNotSent.message);
  } else {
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
  for (const OptionHelp& option : kOptions) {
    text += "  " + Padded(option.name, 16) + option.text + "\n";
  }
  text +=
      "\n"
      "Authorization codes are asked on the terminal without echo, a new one\n"
      "twice; with --code-stdin they are read from standard input, one per line\n"
      "(rekey: the current code, then the new one). They are never taken from\n"
      "the command line or the environment.\n"
      "\n"
      "Paths are UTF-8 text, sent in the library's code page; a path that the\n"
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
  if (invocation.command != nullptr) return CommandHelp(*invocation.command);
  if (!invocation.noun.empty()) return NounHelp(invocation.noun);
  return ToolHelp();
}

std::string HelpHint(const Invocation& invocation) {
  if (invocation.command != nullptr) {
    return std::string("Try 'kelvanectl ") + invocation.command->name + " --help'.";
  }
  if (!invocation.noun.empty()) return "Try 'kelvanectl " + invocation.noun + " --help'.";
  return "Try 'kelvanectl --help'.";
}

}  // namespace kelvanectl
