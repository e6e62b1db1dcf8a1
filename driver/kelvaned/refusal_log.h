// The log of refused sealed requests: a line for the first, then at most
// one a minute, saying how many were refused since the last line, so that
// a client sending refusals cannot flood the log.
#ifndef KELVANE_DRIVER_KELVANED_REFUSAL_LOG_H
#define KELVANE_DRIVER_KELVANED_REFUSAL_LOG_H

#include <stdint.h>

#include "driver/model/model.h"

namespace kelvane::daemon {

inline constexpr int64_t kRefusalLogIntervalMs = 60000;

class RefusalLog {
 public:
  // Notes the model's refusals since the last call, at `nowMs`.
  void Note(const DriverModel& model, int64_t nowMs);

 private:
  uint32_t seen_ = 0;      // the model's count at the last call
  uint32_t unlogged_ = 0;  // refusals not told yet
  int64_t lastLineMs_ = 0;
  bool logged_ = false;
};

}  // namespace kelvane::daemon

#endif  // KELVANE_DRIVER_KELVANED_REFUSAL_LOG_H
