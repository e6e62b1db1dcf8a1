// How long the rest of a batch will take, from how long the paths done so
// far took, and how that is said.
#ifndef KELVANE_FRONTEND_TIME_LEFT_H
#define KELVANE_FRONTEND_TIME_LEFT_H

#include <stddef.h>

#include <chrono>
#include <string>

#include "tools/frontend/timing.h"

namespace kelvane::frontend {

// Every request takes about the settle delay; that is the guess until the
// first one is through.
inline constexpr std::chrono::seconds kExpectedPerPath{1};

// Time left after `done` of `total` paths took `elapsed`, to the second.
std::chrono::seconds EstimateLeft(size_t done, size_t total, Clock::duration elapsed);
// "5 s", "2 min 05 s", "1 h 02 min".
std::string FormatDuration(std::chrono::seconds duration);

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_TIME_LEFT_H
