// The exit codes of kelvanectl, in the style of sysexits.h: small numbers
// for what the driver answered, 64 and up for why nothing was done.
#ifndef KELVANECTL_EXIT_CODE_H
#define KELVANECTL_EXIT_CODE_H

#include <string>

#include "tools/frontend/batch.h"
#include "tools/frontend/outcome.h"
#include "tools/frontend/translation.h"
#include "tools/kelvanectl/list_report.h"

namespace kelvane::ctl {

enum ExitCode : int {
  kExitDone = 0,           // every request was done
  kExitRefused = 1,        // the driver refused, or its answer was not recognised
  kExitExists = 2,         // the entry is in the list already
  kExitMissing = 3,        // no such entry
  kExitAbsent = 3,         // status: no driver serves the device (systemctl is-active's 3)
  kExitWrongCode = 4,      // wrong authorization code
  kExitUsage = 64,         // EX_USAGE: the command line is wrong
  kExitData = 65,          // EX_DATAERR: a path or code that cannot be sent
  kExitNoInput = 66,       // EX_NOINPUT: a path file or code could not be read
  kExitUnreachable = 69,   // EX_UNAVAILABLE: the driver did not answer
  kExitSoftware = 70,      // EX_SOFTWARE: the code page conversion is missing
  kExitOsError = 71,       // EX_OSERR: out of memory
  kExitLibrary = 72,       // EX_OSFILE: the library or one of its exports is missing
  kExitCantCreate = 73,    // EX_CANTCREAT: an output file, or the list file, could not be written
  kExitLocked = 75,        // EX_TEMPFAIL: another apply holds the lock; try again later
  kExitStalePlan = 78,     // EX_CONFIG: a saved plan's policy or lists changed; plan again
  kExitInterrupted = 130,  // 128 + SIGINT: stopped by Ctrl-C before the batch was done
};

ExitCode ExitCodeOf(frontend::Status status);
// 130 when interrupted, else the exit code of the first path that was not
// done, else 0.
ExitCode ExitCodeOf(const frontend::BatchResult& batch);

// status: 0 serving, 3 absent, 69 not answering.
ExitCode ExitCodeOf(DriverState state);

using frontend::Say;

// Why a step stopped the command, or nothing when it went well: the
// message in English for JSON, and in the user's language.
struct Failure {
  ExitCode status = kExitDone;
  frontend::Message message;

  explicit operator bool() const { return status != kExitDone; }
};

}  // namespace kelvane::ctl

#endif  // KELVANECTL_EXIT_CODE_H
