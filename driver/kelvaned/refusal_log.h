// The log of refused sealed requests, each reason on its own: a line for
// the first refusal of a reason, then at most one a minute for it, with
// the count since its line before, so that a client sending refusals
// cannot flood the log nor hide one reason behind another. A count not
// told yet is told when its minute is up, by the server's timer, and at
// shutdown.
#ifndef KELVANE_DRIVER_KELVANED_REFUSAL_LOG_H
#define KELVANE_DRIVER_KELVANED_REFUSAL_LOG_H

#include <stdint.h>

#include "driver/kelvaned/event_log.h"
#include "driver/model/model.h"

namespace kelvane::daemon {

inline constexpr int64_t kRefusalLogIntervalMs = 60000;

class RefusalLog {
 public:
  explicit RefusalLog(EventLog* log) : log_(log) {}

  // Notes the model's refusals since the last call, at `nowMs`, made by
  // `peer`, and tells those that are due.
  void Note(const DriverModel& model, Peer peer, int64_t nowMs);
  // Tells the counts that are due at `nowMs`.
  void Tell(int64_t nowMs);
  // Tells every count not told yet, due or not.
  void Flush();
  // When the next count not told yet is due; -1 when none waits.
  int64_t Due() const;

 private:
  struct Reason {
    uint32_t seen = 0;     // the model's count at the last call
    uint32_t untold = 0;   // refusals not told yet
    Peer last;             // who sent the last of them
    int64_t lastLineMs = 0;
    bool told = false;     // a line was written for this reason
  };
  void TellReason(uint32_t why, int64_t nowMs);

  EventLog* log_;
  Reason reasons_[kModelRefusalKinds];
};

}  // namespace kelvane::daemon

#endif  // KELVANE_DRIVER_KELVANED_REFUSAL_LOG_H
