#include "tools/kelvanectl/read_lists.h"

#include <stdio.h>

#include "tools/frontend/driver_probe.h"
#include "tools/kelvanectl/driver_message.h"
#include "tools/kelvanectl/output.h"

namespace kelvane::ctl {

Failure ReadLists(frontend::Listing (&lists)[3], const frontend::Api& api,
                  const std::vector<ListKind>& wanted) {
  const frontend::DriverProbe probe = frontend::ProbeDriver();
  if (probe.absent) {
    Write(stderr, DriverMessage(probe));
    return {kExitUnreachable, Say("nothing was sent")};
  }
  for (ListKind list : wanted) {
    lists[static_cast<int>(list)] = frontend::FetchList(api, list);
    if (!lists[static_cast<int>(list)].answered) {
      // The driver may answer, while its list file cannot be written.
      const std::string blocked = probe.connected ? frontend::ExportBlocked(list) : "";
      if (!blocked.empty()) {
        Print(stderr, "kelvanectl: %s\n", blocked.c_str());
        return {kExitCantCreate, Say("the lists could not be read: nothing was sent")};
      }
      Write(stderr, DriverMessage(probe));
      return {kExitUnreachable, Say("the lists could not be read: nothing was sent")};
    }
  }
  return {};
}

}  // namespace kelvane::ctl
