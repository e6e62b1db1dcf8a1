#include "tools/kelvanectl/capacity.h"

#include <stddef.h>

#include <set>
#include <string>

#include "kelvane.h"

namespace kelvane::ctl {
namespace {

constexpr size_t kCapacity = KELVANE_LIST_CAPACITY;

frontend::Message ListPhrase(ListKind list) {
  switch (list) {
    case ListKind::kObjects:
      return Say("the controlled-object list");
    case ListKind::kProcesses:
      return Say("the trusted-process list");
    case ListKind::kNoCtrl:
      break;
  }
  return Say("the non-controlled list");
}

}  // namespace

Failure CheckPlanCapacity(const std::vector<PlannedEntry>& plan,
                          const frontend::Listing (&lists)[3]) {
  for (ListKind list : frontend::kLists) {
    size_t needed = lists[static_cast<int>(list)].entries.size();
    for (const PlannedEntry& entry : plan) {
      if (entry.list != list) continue;
      if (entry.step == Step::kAdd) ++needed;
      if (entry.step == Step::kPrune) --needed;
    }
    if (needed > kCapacity) {
      // TRANSLATORS: the first %s is a list: "the non-controlled list".
      return {kExitData, Say("%s holds at most %zu; this policy needs %zu: nothing was sent",
                             ListPhrase(list), kCapacity, needed)};
    }
  }
  return {};
}

Failure CheckAddCapacity(const frontend::Api& api, ListKind list,
                         const std::vector<frontend::PathItem>& added) {
  const frontend::Listing listing = frontend::FetchList(api, list);
  if (!listing.answered) {
    return {kExitUnreachable, Say("the list could not be read: nothing was sent")};
  }
  std::set<std::string> fresh;
  for (const frontend::PathItem& path : added) {
    if (!frontend::Holds(listing, path.encoded)) fresh.insert(path.encoded);
  }
  const size_t needed = listing.entries.size() + fresh.size();
  if (needed <= kCapacity) return {};
  return {kExitData,
          // TRANSLATORS: the first %s is a list: "the non-controlled list".
          Say("%s holds at most %zu; with these paths it would hold %zu: nothing was sent",
              ListPhrase(list), kCapacity, needed)};
}

}  // namespace kelvane::ctl
