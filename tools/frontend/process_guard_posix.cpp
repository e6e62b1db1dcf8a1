#include <sys/prctl.h>
#include <sys/resource.h>

#include "tools/frontend/process_guard.h"

namespace kelvane::frontend {

bool GuardProcessMemory() {
  // Not dumpable: no core file, and /proc/PID/mem and ptrace are for root
  // alone. A core limit of 0 also holds should something make the process
  // dumpable again.
  const rlimit noCore{0, 0};
  return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && setrlimit(RLIMIT_CORE, &noCore) == 0;
}

}  // namespace kelvane::frontend
