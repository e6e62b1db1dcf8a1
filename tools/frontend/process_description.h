// Another process as a person can tell it apart from the rest: its id, its
// program's name, whether it is stopped, and when it started. A pid alone
// may have been reused by the time the reader looks; the start time tells.
#ifndef KELVANE_FRONTEND_PROCESS_DESCRIPTION_H
#define KELVANE_FRONTEND_PROCESS_DESCRIPTION_H

#include "tools/frontend/translation.h"

namespace kelvane::frontend {

// "process 1234 (kelvanectl, stopped), started 2027-01-04 12:20:05 UTC";
// as much of it as the system tells ("process 1234" when it tells
// nothing more); "another process" when `pid` is 0, not known.
Message DescribeProcess(unsigned long pid);

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_PROCESS_DESCRIPTION_H
