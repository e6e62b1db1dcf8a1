// The driver's lists, read before a command plans against them: all of
// them or some, none sent anything.
#ifndef KELVANECTL_READ_LISTS_H
#define KELVANECTL_READ_LISTS_H

#include <vector>

#include "tools/frontend/library.h"
#include "tools/frontend/listing.h"
#include "tools/kelvanectl/exit_code.h"

namespace kelvane::ctl {

// The lists `wanted` into `lists`, by ListKind; the driver's state named on
// standard error when one cannot be read.
Failure ReadLists(frontend::Listing (&lists)[3], const frontend::Api& api,
                  const std::vector<ListKind>& wanted = {std::begin(frontend::kLists),
                                                                   std::end(frontend::kLists)});

}  // namespace kelvane::ctl

#endif  // KELVANECTL_READ_LISTS_H
