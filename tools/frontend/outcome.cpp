#include "tools/frontend/outcome.h"

namespace kelvane::frontend {
namespace {

constexpr char kUnrecognisedAnswer[] = "the driver's answer was not recognised";

}  // namespace

const OutcomeRow kOutcomeRows[] = {
    {kObjectAdd, 1, Status::kAdded, "put under control", Reading::kDefinite},
    {kObjectAdd, 2, Status::kRefused, "refused by the driver: adding it failed",
     Reading::kDefinite},
    {kObjectAdd, 3, Status::kExists, "already under control", Reading::kDefinite},
    {kObjectAdd, 0, Status::kUnrecognised, kUnrecognisedAnswer, Reading::kUnknownAnswer},

    {kObjectRemove, 1, Status::kRemoved, "released from control", Reading::kDefinite},
    {kObjectRemove, 2, Status::kRefused,
     "refused by the driver: wrong authorization code, or not under control", Reading::kNotDone},
    {kObjectRemove, 0, Status::kUnrecognised, kUnrecognisedAnswer, Reading::kUnknownAnswer},

    {kObjectRekey, 1, Status::kRekeyed, "authorization code changed", Reading::kDefinite},
    {kObjectRekey, 2, Status::kWrongCode, "wrong authorization code", Reading::kDefinite},
    {kObjectRekey, 3, Status::kMissing, "no such controlled object", Reading::kDefinite},
    {kObjectRekey, 0, Status::kRefused,
     "the driver did not change the code: it failed, or its answer was not recognised",
     Reading::kUnknownAnswer},

    {kProcessAdd, 1, Status::kAdded, "admitted as a trusted process", Reading::kDefinite},
    {kProcessAdd, 2, Status::kRefused, "refused by the driver: admitting it failed",
     Reading::kDefinite},
    {kProcessAdd, 3, Status::kExists, "already a trusted process", Reading::kDefinite},
    {kProcessAdd, 0, Status::kUnrecognised, kUnrecognisedAnswer, Reading::kUnknownAnswer},

    {kProcessRemove, 1, Status::kRemoved, "no longer a trusted process", Reading::kDefinite},
    {kProcessRemove, 2, Status::kRefused,
     "not removed: wrong authorization code, not a trusted process, or an answer not "
     "recognised",
     Reading::kNotDone},

    {kNoCtrlAdd, 1, Status::kAdded, "added to the non-controlled directories", Reading::kDefinite},
    {kNoCtrlAdd, 2, Status::kExists, "already a non-controlled directory", Reading::kDefinite},
    {kNoCtrlAdd, 3, Status::kUnrecognised, "not added: the driver's answer was not recognised",
     Reading::kUnknownAnswer},

    {kNoCtrlRemove, 1, Status::kRemoved, "removed from the non-controlled directories",
     Reading::kDefinite},
    {kNoCtrlRemove, 2, Status::kRefused,
     "not removed: not a non-controlled directory, or the driver's answer was not recognised",
     Reading::kNotDone},
};
const size_t kOutcomeRowCount = sizeof kOutcomeRows / sizeof *kOutcomeRows;

const char kNotSentMessage[] = "nothing sent: no answer from the driver";
const char kNoAnswerMessage[] =
    "no answer from the driver within the device timeout: the outcome is unknown";

const OutcomeRow* FindRow(Request request, int result) {
  for (const OutcomeRow& row : kOutcomeRows) {
    if (row.request == request && row.result == result) return &row;
  }
  return nullptr;
}

Outcome Interpret(Request request, int result, Timing timing) {
  if (result == 0 && timing == Timing::kAtOnce) return {Status::kUnreachable, kNotSentMessage};
  const OutcomeRow* row = FindRow(request, result);
  // A driver that stalls leaves the library with no answer to read: its
  // result then is the one for an answer it does not know, or 0 when the
  // device did not even open within the timeout (its backlog was full).
  const bool unclear = row != nullptr ? row->reading != Reading::kDefinite : result == 0;
  if (unclear && timing == Timing::kTimedOut) return {Status::kNoAnswer, kNoAnswerMessage};
  if (row == nullptr) {
    return {Status::kUnrecognised, "the library gave a result it does not document"};
  }
  return {row->status, row->message};
}

namespace {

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
static_assert(sizeof kStatusTexts / sizeof *kStatusTexts ==
              static_cast<size_t>(Status::kUnreachable) + 1);

}  // namespace

const char* WordOf(Status status) { return kStatusTexts[static_cast<int>(status)].word; }

bool IsDone(Status status) { return kStatusTexts[static_cast<int>(status)].done; }

}  // namespace kelvane::frontend
