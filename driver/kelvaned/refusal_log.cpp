#include "driver/kelvaned/refusal_log.h"

#include <stdio.h>

namespace kelvane::daemon {
namespace {

const char* Why(ModelRefusal refusal) {
  switch (refusal) {
    case ModelRefusal::kNonce:
      return "its nonce is not the one drawn on its connection";
    case ModelRefusal::kSeal:
      return "its seal does not open: a wrong code, or a library built with another "
             "transport key";
    case ModelRefusal::kReplay:
      return "the same request was accepted before: a replay";
    case ModelRefusal::kNone:
      break;
  }
  return "unknown";
}

}  // namespace

void RefusalLog::Note(const DriverModel& model, int64_t nowMs) {
  const uint32_t count = ModelRefusals(&model);
  unlogged_ += count - seen_;
  seen_ = count;
  if (unlogged_ == 0 || (logged_ && nowMs - lastLineMs_ < kRefusalLogIntervalMs)) return;
  fprintf(stderr, "kelvaned: refused %u sealed request%s since the last such line; the last: %s\n",
          unlogged_, unlogged_ == 1 ? "" : "s", Why(ModelLastRefusal(&model)));
  unlogged_ = 0;
  lastLineMs_ = nowMs;
  logged_ = true;
}

}  // namespace kelvane::daemon
