// What the tool needs from the terminal or console, per system: its
// arguments as UTF-8, whether a stream is a terminal, reading a line of
// standard input, a prompt that does not echo, and Ctrl-C.
#ifndef KELVANECTL_TERMINAL_H
#define KELVANECTL_TERMINAL_H

#include <stdio.h>

#include <string>
#include <vector>

#include "tools/kelvanectl/secret.h"

namespace kelvanectl::terminal {

// The command-line arguments after the program name, as UTF-8; sets the
// console up to show UTF-8.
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
LineRead ReadStandardInput(Secret* line);

// Shows `prompt` on the terminal and reads one line without echoing it.
// The terminal is restored before the call returns, and also when a
// signal ends the program meanwhile.
LineRead PromptHidden(const char* prompt, Secret* line);

// From this call on, the first Ctrl-C only sets the flag that Interrupted
// reports; a second one ends the program as usual.
void CatchInterrupt();
bool Interrupted();

}  // namespace kelvanectl::terminal

#endif  // KELVANECTL_TERMINAL_H
