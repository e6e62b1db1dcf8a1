// What the tool needs from the terminal or console, per system: its
// arguments as UTF-8, whether a stream is a terminal, reading a line of
// standard input, a prompt that does not echo, and Ctrl-C.
#ifndef KELVANECTL_TERMINAL_H
#define KELVANECTL_TERMINAL_H

#include <stdio.h>

#include <string>
#include <vector>

#include "tools/frontend/secret.h"
#include "tools/frontend/translation.h"

namespace kelvane::ctl::terminal {

// The command-line arguments after the program name, as UTF-8.
std::vector<std::string> Arguments(int argc, char** argv);

bool IsTerminal(FILE* stream);

enum class LineRead {
  kLine,        // a line was read, its line end dropped
  kEnd,         // the input ended before any byte
  kTooLong,     // longer than the buffer; the rest of the line is not read
  kNoTerminal,  // there is no terminal to ask
  kError,
};

// One line of standard input, read byte by byte, so that nothing behind
// the line is taken from the stream.
LineRead ReadStandardInput(frontend::Secret* line);

// Shows `prompt` on the terminal and reads one line without echoing it.
// The terminal is restored before the call returns, and also when a
// signal ends the program meanwhile.
LineRead PromptHidden(const char* prompt, frontend::Secret* line);

// From this call on, the first Ctrl-C only sets the flag that Interrupted
// reports; a second one ends the program as usual, after saying which
// path was in flight, if one was.
void CatchInterrupt();
bool Interrupted();
// The path whose request is under way, as shown (frontend::ShownPath);
// empty for none.
void SetInFlight(const std::string& path);

// What a second Ctrl-C says while `path`, as shown, is in flight.
inline std::string InFlightText(const std::string& path) {
  return "\nkelvanectl: " +
         frontend::Format(
             frontend::Tr("ended while the request for %s was under way: its outcome is unknown"),
             path.c_str()) +
         "\n";
}

}  // namespace kelvane::ctl::terminal

#endif  // KELVANECTL_TERMINAL_H
