// Reading one of the driver's lists: a list call, its entries copied out,
// the snapshot released.
#ifndef KELVANE_FRONTEND_LISTING_H
#define KELVANE_FRONTEND_LISTING_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/frontend/library.h"
#include "tools/frontend/requests.h"

namespace kelvane::frontend {

struct Listing {
  // The library gave a snapshot, and the driver answered in time: a list
  // call gives an empty snapshot for a driver that stalls.
  bool answered = false;
  std::vector<std::string> entries;  // in the code page, as the driver holds them
};

Listing FetchList(const Api& api, ListKind list);

// Whether `listing` holds `path` (in the code page), byte for byte, as the
// driver compares paths.
bool Holds(const Listing& listing, std::string_view path);

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_LISTING_H
