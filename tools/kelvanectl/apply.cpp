#include "tools/kelvanectl/apply.h"

#include <stdio.h>

#include "tools/frontend/driver_probe.h"
#include "tools/frontend/listing.h"
#include "tools/kelvanectl/apply_codes.h"
#include "tools/kelvanectl/apply_plan.h"
#include "tools/kelvanectl/apply_report.h"
#include "tools/kelvanectl/apply_send.h"
#include "tools/kelvanectl/desired_state.h"
#include "tools/kelvanectl/driver_message.h"
#include "tools/kelvanectl/failure_report.h"
#include "tools/kelvanectl/path_input.h"

namespace kelvane::ctl {
namespace {

using frontend::ListKind;

// The entries of `file`, with their paths checked and converted.
Failure ReadPolicy(const Invocation& invocation, const std::string& file,
                   std::vector<DesiredEntry>* entries, std::vector<frontend::PathItem>* paths) {
  if (Failure failure = ReadDesiredState(file, entries)) return failure;
  std::vector<PathSource> sources;
  for (const DesiredEntry& entry : *entries) sources.push_back({entry.path, entry.origin});
  return PreparePaths(sources, false, invocation.quiet, paths);
}

// The driver's three lists, by ListKind; the driver's state named on
// standard error when it cannot be read.
Failure ReadLists(frontend::Listing (&lists)[3], const frontend::Api& api) {
  const frontend::DriverProbe probe = frontend::ProbeDriver();
  if (probe.absent) {
    fputs(DriverMessage(probe).c_str(), stderr);
    return {kExitUnreachable, "nothing was sent"};
  }
  for (ListKind list : frontend::kLists) {
    lists[static_cast<int>(list)] = frontend::FetchList(api, list);
    if (!lists[static_cast<int>(list)].answered) {
      fputs(DriverMessage(probe).c_str(), stderr);
      return {kExitUnreachable, "the lists could not be read: nothing was sent"};
    }
  }
  return {};
}

}  // namespace

int RunApply(const Invocation& invocation, const frontend::Library& library) {
  const std::string& file = invocation.paths[0];
  std::vector<DesiredEntry> entries;
  std::vector<frontend::PathItem> paths;
  if (Failure failure = ReadPolicy(invocation, file, &entries, &paths)) return ReportFailure(invocation, failure);
  frontend::Listing lists[3];
  if (Failure failure = ReadLists(lists, library.api())) return ReportFailure(invocation, failure);
  const std::vector<PlannedEntry> plan = Plan(entries, paths, lists, invocation.prune);

  LabelCodes codes;
  if (!invocation.dryRun) {
    if (Failure failure = GatherCodes(invocation, entries, plan, &codes)) return ReportFailure(invocation, failure);
  }
  SentPlan sent;
  SendPlan(invocation, library.api(), plan, codes, &sent);
  return ReportApply(invocation, file, plan, sent);
}

}  // namespace kelvane::ctl
