// kelvaned's command line: the root folder to serve, how long a client may
// take over a frame or sit idle before the daemon closes its connection,
// and how many changes the state journals before it is written whole.
#ifndef KELVANE_DRIVER_KELVANED_OPTIONS_H
#define KELVANE_DRIVER_KELVANED_OPTIONS_H

#include <stdint.h>

#include <string>

#include "driver/kelvaned/server.h"
#include "driver/kelvaned/state_file.h"

namespace kelvane::daemon {

struct Options {
  std::string root;
  Timeouts timeouts;
  uint32_t journalRecords = kDefaultJournalRecords;
  bool help = false;     // --help or -h: the usage, and nothing else
  bool version = false;  // --version: the version, and nothing else
};

// Reads the arguments after the program name. False, with what is wrong in
// `error`, when they are not a valid command line.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error);

}  // namespace kelvane::daemon

#endif  // KELVANE_DRIVER_KELVANED_OPTIONS_H
