/*
 * Turns the number a library call returned, and how long the call took, into a status and a
 * message. Interpret settles the cases where timing decides, then looks the request and result up
 * in kOutcomeRows through FindRow. Messages stay in English in the table and are translated only
 * when Said builds the Outcome. The row's reading is used again by InterpretResult, which reads
 * the driver's list when the result alone leaves the outcome open.
 */
#include "tools/frontend/outcome.h"

#include "kelvane.h"
#include "tools/frontend/translation.h"

namespace kelvane::frontend {
namespace {

constexpr char kUnrecognisedAnswer[] = N_("the driver's answer was not recognised");

// Every command's 0, which each command's results name NOT_SENT or
// NOT_DONE: nothing sent when it came at once.
constexpr int kNothingSent = 0;

}  // namespace

// Each pair of request and result has one row, as FindRow stops at the first match. The reading
// steers what follows for an add or a remove: with kUnknownAnswer, a list that agrees with the
// request turns the status into added or removed; with kNotDone, a path the list lacks becomes
// missing. A rekey never reads a list, so there the reading matters only after a timeout.
const OutcomeRow kOutcomeRows[] = {
    {kObjectAdd, KELVANE_OBJECT_ADD_ADDED, Status::kAdded, N_("put under control"), Reading::kDefinite},
    {kObjectAdd, KELVANE_OBJECT_ADD_REFUSED, Status::kRefused,
     N_("refused by the driver: adding it failed"), Reading::kDefinite},
    {kObjectAdd, KELVANE_OBJECT_ADD_EXISTS, Status::kExists, N_("already under control"),
     Reading::kDefinite},
    {kObjectAdd, KELVANE_OBJECT_ADD_NOT_DONE, Status::kUnrecognised, kUnrecognisedAnswer,
     Reading::kUnknownAnswer},

    {kObjectRemove, KELVANE_OBJECT_DELETE_REMOVED, Status::kRemoved, N_("released from control"),
     Reading::kDefinite},
    {kObjectRemove, KELVANE_OBJECT_DELETE_REFUSED, Status::kRefused,
     N_("refused by the driver: wrong authorization code, or not under control"), Reading::kNotDone},
    {kObjectRemove, KELVANE_OBJECT_DELETE_NOT_DONE, Status::kUnrecognised, kUnrecognisedAnswer,
     Reading::kUnknownAnswer},

    {kObjectRekey, KELVANE_OBJECT_UPDATE_CHANGED, Status::kRekeyed, N_("authorization code changed"),
     Reading::kDefinite},
    {kObjectRekey, KELVANE_OBJECT_UPDATE_WRONG_CODE, Status::kWrongCode, N_("wrong authorization code"),
     Reading::kDefinite},
    {kObjectRekey, KELVANE_OBJECT_UPDATE_NO_OBJECT, Status::kMissing, N_("no such controlled object"),
     Reading::kDefinite},
    {kObjectRekey, KELVANE_OBJECT_UPDATE_NOT_DONE, Status::kRefused,
     N_("the driver did not change the code: it failed, or its answer was not recognised"),
     Reading::kUnknownAnswer},

    {kProcessAdd, KELVANE_PROCESS_ADD_ADDED, Status::kAdded, N_("admitted as a trusted process"),
     Reading::kDefinite},
    {kProcessAdd, KELVANE_PROCESS_ADD_REFUSED, Status::kRefused,
     N_("refused by the driver: admitting it failed"), Reading::kDefinite},
    {kProcessAdd, KELVANE_PROCESS_ADD_EXISTS, Status::kExists, N_("already a trusted process"),
     Reading::kDefinite},
    {kProcessAdd, KELVANE_PROCESS_ADD_NOT_DONE, Status::kUnrecognised, kUnrecognisedAnswer,
     Reading::kUnknownAnswer},

    {kProcessRemove, KELVANE_PROCESS_DELETE_REMOVED, Status::kRemoved,
     N_("no longer a trusted process"), Reading::kDefinite},
    {kProcessRemove, KELVANE_PROCESS_DELETE_OTHER, Status::kRefused,
     N_("not removed: wrong authorization code, not a trusted process, or an answer not "
     "recognised"),
     Reading::kNotDone},

    {kNoCtrlAdd, KELVANE_NOCTRL_ADD_ADDED, Status::kAdded,
     N_("added to the non-controlled directories"), Reading::kDefinite},
    {kNoCtrlAdd, KELVANE_NOCTRL_ADD_EXISTS, Status::kExists, N_("already a non-controlled directory"),
     Reading::kDefinite},
    {kNoCtrlAdd, KELVANE_NOCTRL_ADD_OTHER, Status::kUnrecognised,
     N_("not added: the driver's answer was not recognised"), Reading::kUnknownAnswer},

    {kNoCtrlRemove, KELVANE_NOCTRL_DEL_DELETED, Status::kRemoved,
     N_("removed from the non-controlled directories"), Reading::kDefinite},
    {kNoCtrlRemove, KELVANE_NOCTRL_DEL_OTHER, Status::kRefused,
     N_("not removed: not a non-controlled directory, or the driver's answer was not recognised"),
     Reading::kNotDone},
};
// The header declares the array without a bound, so code outside this source cannot take its size
// and needs this count.
const size_t kOutcomeRowCount = sizeof kOutcomeRows / sizeof *kOutcomeRows;

const char kNotSentMessage[] = N_("nothing sent: no answer from the driver");
const char kNoAnswerMessage[] =
    N_("no answer from the driver within the device timeout: the outcome is unknown");

// `message` must be a catalogue text marked with N_ and not null: it is kept as it stands for JSON
// and also serves as the key for Tr.
Outcome Said(Status status, const char* message) { return {status, message, Tr(message)}; }

// Both fields must match, because a number has a meaning only together with its request. The
// pointer leads into the static table, so it stays valid and must not be freed.
const OutcomeRow* FindRow(Request request, int result) {
  for (const OutcomeRow& row : kOutcomeRows) {
    if (row.request == request && row.result == result) return &row;
  }
  return nullptr;
}

Outcome Interpret(Request request, int result, Timing timing) {
  // Must come before the lookup: a row for 0 describes a request that was sent, so an immediate 0
  // would otherwise be reported as an answer from the driver.
  if (result == kNothingSent && timing == Timing::kAtOnce)
    return Said(Status::kUnreachable, kNotSentMessage);
  const OutcomeRow* row = FindRow(request, result);
  // A driver that stalls leaves the library with no answer to read: its
  // result then is the one for an answer it does not know, or 0 when the
  // device did not even open within the timeout (its backlog was full).
  const bool unclear = row != nullptr ? row->reading != Reading::kDefinite : result == kNothingSent;
  // A definite result stands even after a timeout: an add that returns KELVANE_OBJECT_ADD_ADDED
  // late is still kAdded. Only unclear results become kNoAnswer.
  if (unclear && timing == Timing::kTimedOut) return Said(Status::kNoAnswer, kNoAnswerMessage);
  // Without a row, a nonzero result ends here whatever the timing; a 0 does so only when it came
  // neither at once nor after a timeout.
  if (row == nullptr) {
    return Said(Status::kUnrecognised, N_("the library gave a result it does not document"));
  }
  return Said(row->status, row->message);
}

namespace {

// `done` is false for "exists" and "missing"; ApplyIdempotence changes those to kUnchanged, which
// counts as done, when the caller asked for that.
struct StatusText {
  const char* word;
  bool done;
};

// By Status.
constexpr StatusText kStatusTexts[] = {
    {"added", true},         {"removed", true},    {"rekeyed", true},      {"unchanged", true},
    {"exists", false},       {"missing", false},   {"wrong-code", false},  {"refused", false},
    {"unrecognised", false}, {"no-answer", false}, {"unreachable", false},
};
// Catches a status added without its word, as long as kUnreachable stays the last enumerator: its
// value 10 plus 1 matches the 11 entries. It cannot see two entries swapped, so the order has to
// be kept by hand.
static_assert(sizeof kStatusTexts / sizeof *kStatusTexts ==
              static_cast<size_t>(Status::kUnreachable) + 1);

}  // namespace

// The index is not checked, so `status` must be a real enumerator: kWrongCode is 6 and picks
// "wrong-code".
const char* WordOf(Status status) { return kStatusTexts[static_cast<int>(status)].word; }

bool IsDone(Status status) { return kStatusTexts[static_cast<int>(status)].done; }

}  // namespace kelvane::frontend
