#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "tools/frontend/process_guard.h"

namespace kelvane::frontend {

bool GuardProcessMemory() {
  // A crash ends the process at once: no fault dialog, which is where
  // Windows Error Reporting would offer to collect and send a dump.
  SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  return true;
}

}  // namespace kelvane::frontend
