// The daemon's two clocks: the monotonic one for timeouts, rests and the
// refusal lines' pace, and the wall clock for the time stamps of its log.
#ifndef KELVANE_DRIVER_KELVANED_CLOCK_H
#define KELVANE_DRIVER_KELVANED_CLOCK_H

#include <stdint.h>

#include <string>

namespace kelvane::daemon {

// Milliseconds of CLOCK_MONOTONIC.
int64_t NowMs();

// The time now as ISO 8601 in UTC, to the millisecond: 2027-01-04T12:30:05.042Z.
std::string TimeStamp();

}  // namespace kelvane::daemon

#endif  // KELVANE_DRIVER_KELVANED_CLOCK_H
