/*
 * Turns the model's running refusal counts into paced log lines. Note adds each count's growth to
 * the untold refusals, then Tell writes the reasons that are due; TellReason clears the untold
 * count and restarts the interval.
 */
#include "driver/kelvaned/refusal_log.h"

namespace kelvane::daemon {

void RefusalLog::Note(const DriverModel& model, Peer peer, int64_t nowMs) {
  for (uint32_t why = 0; why < kModelRefusalKinds; ++why) {
    Reason& reason = reasons_[why];
    const uint32_t count = ModelRefusals(&model, static_cast<ModelRefusal>(why));
    if (count == reason.seen) continue;
    // Unsigned subtraction stays right if the model's count wraps: from 4294967295 to 1 adds 2.
    reason.untold += count - reason.seen;
    reason.seen = count;
    reason.last = peer;
  }
  Tell(nowMs);
}

void RefusalLog::Tell(int64_t nowMs) {
  for (uint32_t why = 0; why < kModelRefusalKinds; ++why) {
    const Reason& reason = reasons_[why];
    if (reason.untold != 0 && (!reason.told || nowMs - reason.lastLineMs >= kRefusalLogIntervalMs)) {
      TellReason(why, nowMs);
    }
  }
}

void RefusalLog::Flush() {
  for (uint32_t why = 0; why < kModelRefusalKinds; ++why) {
    if (reasons_[why].untold != 0) TellReason(why, reasons_[why].lastLineMs);
  }
}

int64_t RefusalLog::Due() const {
  int64_t due = -1;
  for (const Reason& reason : reasons_) {
    if (reason.untold == 0) continue;
    // Note tells a reason's first refusal at once, so a count still waiting has an earlier line to
    // measure from.
    const int64_t at = reason.lastLineMs + kRefusalLogIntervalMs;
    if (due < 0 || at < due) due = at;
  }
  return due;
}

void RefusalLog::TellReason(uint32_t why, int64_t nowMs) {
  Reason& reason = reasons_[why];
  log_->Refusals(static_cast<ModelRefusal>(why), reason.untold, reason.last);
  reason.untold = 0;
  reason.lastLineMs = nowMs;
  reason.told = true;
}

}  // namespace kelvane::daemon
