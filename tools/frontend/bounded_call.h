// One call into the library, bounded by the device timeout, so that a
// driver that stalls never hangs a front end. On Linux the stand-in
// platform bounds every wait of the library itself, and the call runs as
// it is. On Windows a DeviceIoControl to a stalled driver never returns,
// and cancelling it waits for that driver too: the call runs on a thread
// of its own and is left behind when the timeout passes. It may then end
// at any later time, so it owns all it uses (captured by value), and the
// library it is in stays loaded until the process ends.
#ifndef KELVANE_FRONTEND_BOUNDED_CALL_H
#define KELVANE_FRONTEND_BOUNDED_CALL_H

#include <chrono>
#include <functional>

#include "tools/frontend/library.h"

namespace kelvane::frontend {

// How long a library call may take: as long as the stand-in platform waits
// for its driver, and well beyond the settle delay of an answered request.
inline constexpr std::chrono::milliseconds kDeviceTimeout{5000};

// Runs `call`, a call into `api`'s library; false when it did not end
// within the device timeout.
bool RunBounded(const Api& api, std::function<void()> call);

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_BOUNDED_CALL_H
