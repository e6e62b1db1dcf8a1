// What a request's result means, in words: the library's result, how long
// the call took (tools/frontend/timing.h) and, where the result cannot
// tell, what the list shows afterwards.
#ifndef KELVANE_FRONTEND_OUTCOME_H
#define KELVANE_FRONTEND_OUTCOME_H

#include <stddef.h>

#include <string>

#include "tools/frontend/requests.h"
#include "tools/frontend/timing.h"

namespace kelvane::frontend {

enum class Status {  // in the order of their words in outcome.cpp
  kAdded,
  kRemoved,
  kRekeyed,
  kUnchanged,  // already there, or not there, and that was asked to count as done
  kExists,
  kMissing,
  kWrongCode,
  kRefused,
  kUnrecognised,
  kNoAnswer,     // sent, and the driver did not answer in time
  kUnreachable,  // nothing sent
};

// How far a result tells what happened.
enum class Reading {
  kDefinite,
  kUnknownAnswer,  // the library's result for an answer it does not know
  kNotDone,        // a refusal that also covers "not in the list"
};

struct Outcome {
  Status status;
  std::string message;  // "already under control": in English, as JSON shows it
  std::string shown;    // the same in the user's language
};

// An outcome in the words of a message of the catalogue.
Outcome Said(Status status, const char* message);

// One documented result of one request; a row for 0 is about a request
// that was sent.
struct OutcomeRow {
  Request request;
  int result;
  Status status;
  const char* message;
  Reading reading;
};
extern const OutcomeRow kOutcomeRows[];
extern const size_t kOutcomeRowCount;

extern const char kNotSentMessage[];
extern const char kNoAnswerMessage[];

// The row of `result` for `request`; null when the library does not
// document it.
const OutcomeRow* FindRow(Request request, int result);

// `result` as the export of `request` returned it after `timing`.
Outcome Interpret(Request request, int result, Timing timing);

// The stable word of a status, as JSON shows it: "wrong-code".
const char* WordOf(Status status);
// Whether the request's aim holds: the entry is there, or gone, or rekeyed.
bool IsDone(Status status);

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_OUTCOME_H
