// What a command's result means, in words, with its exit code.
//
// The library returns 0 both for a request it never sent (the device did
// not open, no challenge was issued) and, for some commands, for a driver
// answer it does not know. A request that was sent took the settle delay
// of a second; one that was not returned at once. That tells them apart.
#ifndef KELVANECTL_OUTCOME_H
#define KELVANECTL_OUTCOME_H

#include <stddef.h>

#include <chrono>

#include "tools/kelvanectl/commands.h"
#include "tools/kelvanectl/exit_code.h"

namespace kelvanectl {

enum class Status {  // in the order of their words in outcome.cpp
  kAdded,
  kRemoved,
  kRekeyed,
  kExists,
  kMissing,
  kWrongCode,
  kRefused,
  kUnrecognised,
  kUnreachable,
};

// A call that took this long waited the settle delay: it was sent.
inline constexpr std::chrono::milliseconds kSentThreshold{500};

struct Outcome {
  Status status;
  const char* message;  // "already under control"
};

// One documented result of one command; a row for 0 is about a request
// that was sent.
struct OutcomeRow {
  const char* command;
  int result;
  Outcome outcome;
};
extern const OutcomeRow kOutcomeRows[];
extern const size_t kOutcomeRowCount;

// The outcome of any request that was not sent.
extern const Outcome kNotSent;

// `result` as `command` returned it; `sent` whether the call was sent.
Outcome Interpret(const Command& command, int result, bool sent);

// The stable word of a status, as --json shows it: "wrong-code".
const char* WordOf(Status status);
ExitCode ExitCodeOf(Status status);
inline bool IsDone(Status status) { return ExitCodeOf(status) == kExitDone; }

}  // namespace kelvanectl

#endif  // KELVANECTL_OUTCOME_H
