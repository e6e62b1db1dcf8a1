// What the attack tests share: a real kelvaned in a fresh root (the
// end-to-end fixture), raw sockets to it, its CPU time and its resource
// limits.
#ifndef KELVANE_TESTS_ATTACKS_ATTACK_TEST_H
#define KELVANE_TESTS_ATTACKS_ATTACK_TEST_H

#include <sys/resource.h>
#include <sys/types.h>

#include <string>

#include "tests/support/daemon_test.h"
#include "tests/support/device_client.h"

namespace kelvane::testing {

// A connected socket to `path` that nothing is sent on; -1 when refused.
// A blocking one waits a few seconds at most for room in the backlog; a
// non-blocking one is refused at once when there is none.
int RawConnect(const std::string& path, bool blocking = true);

// Reads and drops what arrives until the peer closes: true when it does
// within `boundSeconds`, a bound far above any timeout a test gives the
// daemon, so that a daemon that never closes fails instead of hanging.
bool ClosedByPeer(int socket, int boundSeconds = 20);

// User and system CPU time the process has used, in seconds, from
// /proc/<pid>/stat; negative when it cannot be read.
double CpuSeconds(pid_t process);

// Descriptors the process has open, from /proc/<pid>/fd.
int OpenDescriptors(pid_t process);

// Connects to the daemon at `path`, says at once that nothing will be sent,
// and waits until the daemon closes its end: true when it does. By then it
// has taken every connection queued before, and dropped each whose client
// had gone before this one came.
bool DaemonSettled(const std::string& path);

// Sets another process's soft limit of a resource (RLIMIT_NOFILE,
// RLIMIT_FSIZE), and puts the old one back.
class ResourceLimit {
 public:
  ResourceLimit(pid_t process, __rlimit_resource resource, rlim_t soft);
  ~ResourceLimit();
  ResourceLimit(const ResourceLimit&) = delete;
  ResourceLimit& operator=(const ResourceLimit&) = delete;

  void Set(rlim_t soft);
  void Restore();

 private:
  pid_t process_;
  __rlimit_resource resource_;
  rlimit old_{};
};

class AttackTest : public DaemonTest {
 protected:
  // A device handle on the daemon's socket; INVALID_HANDLE_VALUE when refused.
  HANDLE Connect() { return clients_.Connect(SocketPath()); }
  // True when a fresh connection is handed a nonce.
  bool HonestClientServed() { return NonceServed(Connect()); }

 private:
  DeviceClients clients_;
};

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_ATTACKS_ATTACK_TEST_H
