// Keeps the secrets a process holds (authorization codes in the front ends,
// their digests in kelvaned) out of other processes' reach: no core dump or
// crash dump of the process is written, and on Linux processes of the same
// user can neither attach to it nor read its memory (/proc/PID/mem), as for
// ssh-agent and gpg-agent.
#ifndef KELVANE_BASE_PROCESS_GUARD_H
#define KELVANE_BASE_PROCESS_GUARD_H

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

namespace kelvane {

// Called first thing in main. False when the system refused: the program
// should then not go on to hold a secret.
inline bool GuardProcessMemory() {
#if defined(_WIN32)
  // A crash ends the process at once: no fault dialog, which is where
  // Windows Error Reporting would offer to collect and send a dump.
  SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  return true;
#else
  // Not dumpable: no core file, and /proc/PID/mem and ptrace are for root
  // alone. A core limit of 0 also holds should something make the process
  // dumpable again.
  const rlimit noCore{0, 0};
  return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && setrlimit(RLIMIT_CORE, &noCore) == 0;
#endif
}

}  // namespace kelvane

#endif  // KELVANE_BASE_PROCESS_GUARD_H
