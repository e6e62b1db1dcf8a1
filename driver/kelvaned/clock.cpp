/*
 * Both functions read a system clock into a timespec and cut its nanoseconds down to whole
 * milliseconds.
 */
#include "driver/kelvaned/clock.h"

#include <time.h>

#include "base/format.h"

namespace kelvane::daemon {

int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string TimeStamp() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm utc{};
  gmtime_r(&now.tv_sec, &utc);
  // tm counts years from 1900 and months from 0, hence the two additions.
  return Format("%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, now.tv_nsec / 1000000);
}

}  // namespace kelvane::daemon
