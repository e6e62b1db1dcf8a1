/*
 * Turns the model's running count of refusals into occasional lines on stderr. Note adds what is
 * new since its last call to a pending total, which a printed line reports and clears.
 */
#include "driver/kelvaned/refusal_log.h"

#include <stdio.h>

#include "driver/kelvaned/translation.h"

namespace kelvane::daemon {
namespace {

const char* Why(ModelRefusal refusal) {
  switch (refusal) {
    case ModelRefusal::kNonce:
      return N_("its nonce is not the one drawn on its connection");
    case ModelRefusal::kSeal:
      return N_(
          "its seal does not open: a wrong code, or a library built with another transport key");
    case ModelRefusal::kReplay:
      return N_("the same request was accepted before: a replay");
    case ModelRefusal::kNone:
      break;
  }
  return N_("unknown");
}

}  // namespace

void RefusalLog::Note(const DriverModel& model, int64_t nowMs) {
  const uint32_t count = ModelRefusals(&model);
  // Unsigned subtraction stays right when the count wraps: going from 4294967295 to 2 adds 3.
  unlogged_ += count - seen_;
  seen_ = count;
  // Refusals held back here stay in unlogged_ and are told only by a later call, once the interval
  // has passed.
  if (unlogged_ == 0 || (logged_ && nowMs - lastLineMs_ < kRefusalLogIntervalMs)) return;
  // TRANSLATORS: the count of requests refused since the line before, and
  // why the last of them was refused.
  fprintf(stderr,
          TrPlural("kelvaned: refused %u sealed request since the last such line; the last: %s\n",
                   "kelvaned: refused %u sealed requests since the last such line; the last: %s\n",
                   unlogged_),
          unlogged_, Tr(Why(ModelLastRefusal(&model))));
  unlogged_ = 0;
  lastLineMs_ = nowMs;
  logged_ = true;
}

}  // namespace kelvane::daemon
