// The options: one table that the parser, the help and the shell
// completion all read, so that none of them can forget one.
#ifndef KELVANECTL_OPTIONS_H
#define KELVANECTL_OPTIONS_H

#include <stddef.h>

#include <string>

#include "tools/kelvanectl/command_line.h"
#include "tools/kelvanectl/commands.h"

namespace kelvane::ctl {

struct Option {
  const char* name;       // "--from"
  const char* shortName;  // "-h"; null when it has none
  const char* value;      // what its value is, "FILE"; null for a flag
  const char* text;       // its line in the help
  bool (*appliesTo)(const Subject&);
  bool Invocation::*flag;          // where a flag is kept
  std::string Invocation::*field;  // where a value is kept
};

// In the order the help shows them.
extern const Option kOptions[];
extern const size_t kOptionCount;

}  // namespace kelvane::ctl

#endif  // KELVANECTL_OPTIONS_H
