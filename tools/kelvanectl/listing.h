// The list commands and status: a list call, its entries read and
// converted back into UTF-8, the snapshot released.
#ifndef KELVANECTL_LISTING_H
#define KELVANECTL_LISTING_H

#include <string>
#include <vector>

#include "tools/kelvanectl/commands.h"
#include "tools/kelvanectl/exit_code.h"
#include "tools/kelvanectl/library.h"

namespace kelvanectl {

struct Listing {
  bool answered = false;             // the list call gave a snapshot
  std::vector<std::string> entries;  // UTF-8
};

// Fails only when this system cannot convert out of the code page.
Failure FetchList(const Api& api, ListKind list, Listing* listing);

// The output of "object list" and the others, as text or JSON.
std::string ListText(ListKind list, const Listing& listing);
std::string ListJson(const Command& command, const Listing& listing);

// The output of "status": the three lists' sizes, when all three answered.
struct DriverStatus {
  bool answered = false;
  size_t counts[3] = {};  // by ListKind
  std::string library;
};
std::string StatusText(const DriverStatus& status);
std::string StatusJson(const DriverStatus& status);

// Said when a list call gives no snapshot.
extern const char kNoListAnswer[];

}  // namespace kelvanectl

#endif  // KELVANECTL_LISTING_H
