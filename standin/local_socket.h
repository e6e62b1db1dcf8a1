// Local (AF_UNIX) stream sockets by path, for the stand-in driver's device:
// the one place that makes a socket address. A path of any length works: a
// socket address holds 107 bytes, so a longer path is reached through the
// folder that holds the socket, opened and named as /proc/self/fd/N/NAME.
// The working folder is never changed (it belongs to the whole process).
#ifndef KELVANE_STANDIN_LOCAL_SOCKET_H
#define KELVANE_STANDIN_LOCAL_SOCKET_H

#include <string>

namespace kelvane::standin {

// The bound of every exchange with the stand-in driver, and of the connect:
// a driver that died or stalls fails the request and never hangs the caller.
inline constexpr int kDeviceTimeoutMs = 5000;

// A socket connected to the one listening at `path` (close-on-exec), or -1
// with errno: ECONNREFUSED when nothing listens there, EAGAIN when the
// listener's backlog stayed full for `timeoutMs`. A bound of 0 waits for
// nothing, and the socket it returns is non-blocking.
int ConnectLocal(const std::string& path, int timeoutMs);

// A new socket (close-on-exec, non-blocking when asked) bound at `path`,
// not yet listening; -1 with errno.
int BindLocal(const std::string& path, bool nonBlocking);

}  // namespace kelvane::standin

#endif  // KELVANE_STANDIN_LOCAL_SOCKET_H
