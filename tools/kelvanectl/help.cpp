#include "tools/kelvanectl/help.h"

#include <stdio.h>

#include "tools/frontend/outcome.h"
#include "tools/frontend/translation.h"
#include "tools/kelvanectl/exit_code.h"
#include "tools/kelvanectl/list_report.h"
#include "tools/kelvanectl/options.h"

namespace kelvane::ctl {
namespace {

using frontend::Format;
using frontend::Tr;

struct ExitHelp {
  int code;
  const char* text;
};

const ExitHelp kExitCodes[] = {
    {kExitDone, N_("done: every request succeeded, or the list was read")},
    {kExitRefused, N_("refused by the driver, or its answer was not recognised")},
    {kExitExists, N_("the entry is in the list already")},
    {kExitMissing, N_("no such entry; for status, the driver is absent")},
    {kExitWrongCode, N_("wrong authorization code, where rekey tells it (a remove refused is 1)")},
    {kExitUsage, N_("the command line is wrong")},
    {kExitData, N_("a path or code that cannot be sent, or new codes that differ: nothing sent")},
    {kExitNoInput, N_("the --from file or an authorization code could not be read")},
    {kExitUnreachable, N_("no answer from the driver: nothing sent, or the outcome is unknown")},
    {kExitSoftware, N_("this system cannot convert text into the library's code page")},
    {kExitOsError, N_("out of memory, or apply could not take its lock")},
    {kExitLibrary, N_("the library could not be loaded, or lacks one of its 13 exports")},
    {kExitCantCreate,
     N_("the saved plan, or a list file in the system directory, could not be written")},
    {kExitLocked, N_("another apply holds the lock, past --lock-timeout: nothing sent")},
    {kExitStalePlan, N_("the saved plan is stale: its policy or the lists changed; nothing sent")},
    {kExitInterrupted, N_("interrupted by Ctrl-C before every path was sent")},
};

// Where the summaries of commands and options begin, after "  ".
const ExitHelp kApplyExitCodes[] = {
    {kExitDone, N_("the lists hold what FILE says; on a dry run, the plan was printed")},
    {kExitRefused, N_("the driver refused an add or a prune, or its answer was not recognised")},
    {kExitWrongCode, N_("--rotate: an object under neither the current nor the new code")},
    {kExitUsage, N_("the command line is wrong")},
    {kExitData,
     N_("FILE is no policy, a path or code cannot be sent, a label has no code, or --prune "
        "would empty the lists without --force: nothing sent")},
    {kExitNoInput, N_("FILE or the codes could not be read")},
    {kExitUnreachable, N_("no answer from the driver: nothing sent, or the outcome is unknown")},
    {kExitCantCreate,
     N_("the saved plan, or a list file in the system directory, could not be written")},
    {kExitLocked, N_("another apply holds the lock, past --lock-timeout: nothing sent")},
    {kExitStalePlan, N_("the saved plan is stale: its policy or the lists changed; nothing sent")},
    {kExitInterrupted, N_("interrupted by Ctrl-C before every entry was sent")},
};

// With the indent of two spaces, a summary starts after 23 characters.
constexpr size_t kNameColumn = 21;

// Text that fills the width or exceeds it still gets one space, so a long name never runs into its
// summary: at width 21, a name of 18 characters gets 3 spaces and one of 25 gets 1.
std::string Padded(const std::string& text, size_t width) {
  return text + std::string(text.size() < width ? width - text.size() : 1, ' ');
}

// Right-aligns the code in three places, so that 3, 69 and 130 line up. The buffer holds only the
// number and its spaces, at most 15 characters for a 32-bit int plus the terminator; the text is
// appended as a string and may have any length.
std::string Numbered(int code, const char* text) {
  char line[16];
  snprintf(line, sizeof line, "  %3d  ", code);
  return line + std::string(text) + "\n";
}

// "-h, --help", "--from FILE".
std::string OptionLine(const Option& option) {
  // A null shortName or value means that the option has none, and that part is left out.
  std::string shown = option.shortName != nullptr ? std::string(option.shortName) + ", " : "";
  shown += option.name;
  if (option.value != nullptr) shown += std::string(" ") + option.value;
  return "  " + Padded(shown, kNameColumn) + Tr(option.text) + "\n";
}

std::string Usage(const Subject& command) {
  const std::string arguments = ArgumentsOf(command);
  // The space belongs to the arguments, so a command without any leaves no trailing blank.
  return "kelvanectl " + NameOf(command) + (arguments.empty() ? "" : " " + arguments);
}

// Lists the commands in table order; an empty noun selects every one of them.
std::string CommandList(const std::string& noun) {
  std::string text;
  for (size_t i = 0; i < kCommandCount; ++i) {
    const CommandText& command = kCommandTexts[i];
    const std::string name = NameOf(command.subject);
    // The space is part of the comparison, so the noun "object" takes "object add" but would not
    // take a longer noun that merely begins with the same letters. A name shorter than the noun
    // compares unequal, as compare clamps the length.
    if (noun.empty() || name.compare(0, noun.size() + 1, noun + " ") == 0) {
      text += "  " + Padded(name, kNameColumn) + Tr(command.summary) + "\n";
    }
  }
  return text;
}

std::string CommandHelp(const Subject& command) {
  std::string text = Format(Tr("Usage: %s\n"), Usage(command).c_str()) + "\n" +
                     Tr(TextOf(command).details) + "\n" + Tr("Options:\n");
  for (size_t i = 0; i < kOptionCount; ++i) {
    if (kOptions[i].appliesTo(command)) text += OptionLine(kOptions[i]);
  }
  if (const frontend::Request* request = RequestOf(command)) {
    text += "\n";
    text += Tr("Results for each path, with their exit codes:\n");
    for (size_t i = 0; i < frontend::kOutcomeRowCount; ++i) {
      const frontend::OutcomeRow& row = frontend::kOutcomeRows[i];
      if (row.request == *request) text += Numbered(ExitCodeOf(row.status), Tr(row.message));
    }
    text += Numbered(kExitUnreachable, Tr(frontend::kNotSentMessage));
    text += Numbered(kExitUnreachable, Tr(frontend::kNoAnswerMessage));
    text += "\n";
    text +=
        Tr("Each request waits the driver's settle delay of a second for its verdict.\n"
           "Where the result cannot tell what happened, the list is read afterwards\n"
           "and the result says what it shows; with --idempotent an entry there\n"
           "already (add) or not there (remove) is done, status unchanged.\n");
  } else if (command == Subject(Tool::kStatus)) {
    text += "\n";
    text += Tr("States, with their exit codes:\n");
    for (DriverState state : kDriverStates) {
      text += Numbered(ExitCodeOf(state), WordOf(state));
    }
  } else if (command == Subject(Tool::kApply)) {
    text += "\n";
    text += Tr("Exit codes (--detailed-exitcode: 0, 2 changes made or pending, 1 any error):\n");
    for (const ExitHelp& exit : kApplyExitCodes) text += Numbered(exit.code, Tr(exit.text));
  } else if (ReachesDriver(command)) {
    text += "\n";
    text += Tr("Results, with their exit codes:\n");
    text += Numbered(kExitDone, Tr("the driver answered"));
    text += Numbered(kExitUnreachable, Tr(kNoListAnswer));
  }
  text += "\n";
  text += Tr("See kelvanectl --help for every exit code.\n");
  return text;
}

std::string NounHelp(const std::string& noun) {
  return Format(Tr("Usage: kelvanectl %s VERB [OPTIONS] [PATH...]\n"), noun.c_str()) + "\n" +
         Tr("Commands:\n") + CommandList(noun) + "\n" +
         Format(Tr("kelvanectl %s VERB --help tells more.\n"), noun.c_str());
}

std::string ToolHelp() {
  std::string text =
      Tr("Usage: kelvanectl COMMAND [OPTIONS] [PATH...]\n"
         "\n"
         "Administers the kelvane file-protection driver: controlled objects (files\n"
         "and directories that may not be changed), trusted processes (programs that\n"
         "may change them) and non-controlled directories (which control leaves\n"
         "alone).\n");
  text += "\n";
  text += Tr("Commands:\n");
  text += CommandList("") + "\n" + Tr("Options:\n");
  for (size_t i = 0; i < kOptionCount; ++i) text += OptionLine(kOptions[i]);
  text += "\n";
  text +=
      Tr("Authorization codes are asked on the terminal without echo, a new one\n"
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
         "anything is sent. A path that begins with $' is read as the lists show\n"
         "it: $'/a\\xff' names /a and then the byte 0xFF.\n");
  text += "\n";
  text += Tr("Exit codes:\n");
  for (const ExitHelp& exit : kExitCodes) text += Numbered(exit.code, Tr(exit.text));
  text += "\n";
  text += Tr("kelvanectl COMMAND --help tells more about each command.\n");
  return text;
}

}  // namespace

// The order matters: a complete command is more specific than its noun, and a noun more than the
// tool as a whole.
std::string HelpText(const Invocation& invocation) {
  if (invocation.command) return CommandHelp(*invocation.command);
  if (!invocation.noun.empty()) return NounHelp(invocation.noun);
  return ToolHelp();
}

// The leading space travels with the command, so that the translated sentence works with and
// without one: "Try 'kelvanectl object add --help'." or "Try 'kelvanectl --help'."
std::string HelpHint(const Invocation& invocation) {
  const std::string command = invocation.command        ? " " + NameOf(*invocation.command)
                              : invocation.noun.empty() ? ""
                                                        : " " + invocation.noun;
  // TRANSLATORS: %s is " " and the command ("object add"), or nothing.
  return Format(Tr("Try 'kelvanectl%s --help'."), command.c_str());
}

}  // namespace kelvane::ctl
