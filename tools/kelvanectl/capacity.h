// The driver's lists hold KELVANE_LIST_CAPACITY entries each. A change that
// would need more is refused before anything is sent: a driver that is full
// answers in words the library does not know, so a batch would fail half
// way, with the rest not tried.
#ifndef KELVANECTL_CAPACITY_H
#define KELVANECTL_CAPACITY_H

#include <vector>

#include "tools/frontend/listing.h"
#include "tools/frontend/paths.h"
#include "tools/kelvanectl/apply_plan.h"
#include "tools/kelvanectl/exit_code.h"

namespace kelvane::ctl {

// Each list as `plan` leaves it, its prunes done: refused when one would
// hold more than the driver can.
Failure CheckPlanCapacity(const std::vector<PlannedEntry>& plan,
                          const frontend::Listing (&lists)[3]);

// The list `list`, read now, with each of `added` that it does not hold
// yet; unreachable when the list cannot be read.
Failure CheckAddCapacity(const frontend::Api& api, ListKind list,
                         const std::vector<frontend::PathItem>& added);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_CAPACITY_H
