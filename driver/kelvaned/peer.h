// The process at the other end of a connection, as the kernel tells it
// (SO_PEERCRED) when the connection is accepted.
#ifndef KELVANE_DRIVER_KELVANED_PEER_H
#define KELVANE_DRIVER_KELVANED_PEER_H

#include <sys/types.h>

namespace kelvane::daemon {

struct Peer {
  uid_t uid = 0;
  pid_t pid = 0;
};

}  // namespace kelvane::daemon

#endif  // KELVANE_DRIVER_KELVANED_PEER_H
