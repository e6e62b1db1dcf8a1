#include "tools/kelvanectl/run.h"

#include <stdio.h>

#include "kelvane_version.h"
#include "tools/frontend/audit_record.h"
#include "tools/frontend/batch.h"
#include "tools/frontend/code_page.h"
#include "tools/frontend/driver_probe.h"
#include "tools/frontend/library.h"
#include "tools/frontend/listing.h"
#include "tools/frontend/send_request.h"
#include "tools/frontend/translation.h"
#include "tools/kelvanectl/apply.h"
#include "tools/kelvanectl/batch_report.h"
#include "tools/kelvanectl/capacity.h"
#include "tools/kelvanectl/code_input.h"
#include "tools/kelvanectl/command_line.h"
#include "tools/kelvanectl/completion.h"
#include "tools/kelvanectl/driver_message.h"
#include "tools/kelvanectl/export_policy.h"
#include "tools/kelvanectl/failure_report.h"
#include "tools/kelvanectl/help.h"
#include "tools/kelvanectl/list_report.h"
#include "tools/kelvanectl/output.h"
#include "tools/kelvanectl/path_input.h"
#include "tools/kelvanectl/prometheus.h"
#include "tools/kelvanectl/saved_plan.h"
#include "tools/kelvanectl/terminal.h"
#include "tools/kelvanectl/validate.h"
#include "tools/kelvanectl/version.h"

namespace kelvane::ctl {
namespace {

using frontend::Message;
using frontend::Request;

// Says where the driver was looked for, when a request found none.
void TellWhereTheDriverIs() { Write(stderr, DriverMessage(frontend::ProbeDriver())); }

// Why a list that did not come could not be written, when a driver takes
// connections and the system directory tells; empty otherwise: a device
// of another user's is no folder to mend.
std::string WhyNotWritten(ListKind list) {
  return frontend::ProbeDriver().connected ? frontend::ExportBlocked(list) : "";
}

// The paths of the command line and of --from, all converted, or why not.
Failure ReadPaths(const Invocation& invocation, std::vector<frontend::PathItem>* items) {
  std::vector<PathSource> sources;
  for (const std::string& path : invocation.paths) {
    sources.push_back({path, "", sources.size() + 1});
  }
  if (!invocation.fromFile.empty()) {
    if (Failure failure = ReadPathFile(invocation.fromFile, &sources)) return failure;
    if (sources.size() == invocation.paths.size()) {
      return {kExitData, invocation.fromFile == "-" ? Say("standard input holds no path")
                                                    : Say("%s holds no path", invocation.fromFile)};
    }
  }
  const Failure failure = PreparePaths(sources, items);
  DropRepeats(items);
  return failure;
}

int RunRequest(const Invocation& invocation, const frontend::Library& library, Request request,
               const std::vector<frontend::PathItem>& items) {
  const frontend::CodesNeeded needed = frontend::CodesOf(request);
  if (needed != frontend::CodesNeeded::kNone) {
    // No code is asked for a request that cannot go anywhere.
    const frontend::DriverProbe probe = frontend::ProbeDriver();
    if (probe.absent) {
      Write(stderr, DriverMessage(probe));
      return ReportFailure(invocation, {kExitUnreachable, Say("nothing was sent")});
    }
  }
  // A batch that would overfill the list is refused whole; a single add
  // needs no list read, and is bounded by one device timeout.
  if (request.action == frontend::Action::kAdd && items.size() > 1) {
    if (Failure failure = CheckAddCapacity(library.api(), request.list, items)) {
      if (failure.status == kExitUnreachable) TellWhereTheDriverIs();
      return ReportFailure(invocation, failure);
    }
  }
  frontend::Codes codes;
  if (Failure failure = ReadCodes(needed, invocation.codeStdin, &codes))
    return ReportFailure(invocation, failure);
  // A controlled object may be created after it was put under control; a
  // remove or rekey may well be of an entry whose file is gone.
  if (request.action == frontend::Action::kAdd && !invocation.quiet) WarnMissing(items, false, invocation.verbose);

  terminal::CatchInterrupt();
  BatchReport report(NameOf(request), items.size(), {invocation.json, invocation.quiet});
  report.Started();
  const frontend::BatchResult batch = frontend::RunBatch(
      items, invocation.keepGoing,
      {[&](size_t index) {
         return frontend::SendRequest(library.api(), request, items[index].encoded, codes,
                                      invocation.idempotent);
       },
       [&](size_t index) {
         terminal::SetInFlight(frontend::ShownPath(items[index].encoded));
         report.Sending(index);
       },
       [&](size_t index, const frontend::ItemResult& result) {
         terminal::SetInFlight("");
         report.Reported(index, result);
       },
       terminal::Interrupted});
  report.Finished(batch);
  const frontend::ItemResult* failure = FirstFailure(batch);
  if (failure != nullptr && ExitCodeOf(failure->sent.outcome.status) == kExitUnreachable) {
    TellWhereTheDriverIs();
  }
  return ExitCodeOf(batch);
}

// A list as read.
ShownList ReadList(const frontend::Library& library, ListKind list) {
  frontend::Listing listing = frontend::FetchList(library.api(), list);
  ShownList shown{listing.answered, std::move(listing.entries), ""};
  if (!listing.answered) shown.blocked = WhyNotWritten(list);
  return shown;
}

int RunList(const Invocation& invocation, const frontend::Library& library, ListKind list) {
  const ShownList shown = ReadList(library, list);
  const std::string text = invocation.json ? ListJson(list, shown) + "\n" : ListText(list, shown);
  Write(stdout, text, invocation.json ? Form::kJson : Form::kHuman);
  if (shown.answered) return kExitDone;
  if (!shown.blocked.empty()) {
    Print(stderr, "kelvanectl: %s\n", shown.blocked.c_str());
    return kExitCantCreate;
  }
  if (!invocation.json) Print(stderr, "kelvanectl: %s\n", frontend::Tr(kNoListAnswer));
  TellWhereTheDriverIs();
  return kExitUnreachable;
}

int RunStatus(const Invocation& invocation, const frontend::Library& library) {
  const bool prometheus = invocation.format == "prometheus";
  if (!invocation.format.empty() && !prometheus && invocation.format != "text" &&
      invocation.format != "json") {
    return ReportFailure(invocation, {kExitUsage, Say("--format takes text, json or prometheus, "
                                                      "not %s",
                                                      invocation.format)});
  }
  const bool json = invocation.json || invocation.format == "json";
  DriverStatus status;
  status.library = library.Location();
  status.state = DriverState::kServing;
  std::string blocked;  // why no list file could be written, when known
  // A driver that gave no list would give no other either: each would take
  // the device timeout again.
  for (ListKind list : frontend::kLists) {
    const ShownList shown = ReadList(library, list);
    if (!shown.answered) {
      status.state = DriverState::kNotAnswering;
      blocked = shown.blocked;
      break;
    }
    status.counts[static_cast<int>(list)] = shown.entries.size();
  }
  frontend::DriverProbe probe;
  if (status.state != DriverState::kServing) {
    probe = frontend::ProbeDriver();
    if (probe.absent) status.state = DriverState::kAbsent;
    if (!blocked.empty()) status.state = DriverState::kExportBlocked;
  }
  const std::string text = prometheus ? PrometheusText(status, ReadApplyRecords())
                           : json     ? StatusJson(status) + "\n"
                                      : StatusText(status);
  Write(stdout, text, prometheus || json ? Form::kJson : Form::kHuman);
  if (status.state == DriverState::kExportBlocked) {
    Print(stderr, "kelvanectl: %s\n", blocked.c_str());
  } else if (status.state != DriverState::kServing) {
    Write(stderr, DriverMessage(probe));
  }
  // Metrics tell the state themselves: the collector's file is written
  // whatever it is.
  return prometheus ? kExitDone : ExitCodeOf(status.state);
}

}  // namespace

int Run(const std::vector<std::string>& arguments) {
  if (AsksVersion(arguments)) return RunVersion(arguments);
  Invocation invocation;
  Message error;
  if (!ParseCommandLine(arguments, &invocation, &error)) {
    ReportFailure(invocation, {kExitUsage, error});
    Print(stderr, "%s\n", HelpHint(invocation).c_str());
    return kExitUsage;
  }
  if (invocation.help) {
    Write(stdout, HelpText(invocation));
    return kExitDone;
  }
  if (*invocation.command == Subject(Tool::kValidate)) return RunValidate(invocation);
  if (!ReachesDriver(*invocation.command)) {
    Write(stdout, BashCompletion());
    return kExitDone;
  }

  // Paths are checked first: one that cannot be sent stops the command
  // before anything else happens.
  const Subject& command = *invocation.command;
  std::vector<frontend::PathItem> items;
  const Request* request = RequestOf(command);
  if (request != nullptr) {
    if (Failure failure = ReadPaths(invocation, &items)) return ReportFailure(invocation, failure);
  }
  // A saved plan is shown without the library: it asks no driver.
  if (command == Subject(Tool::kShowPlan)) return RunShowPlan(invocation);
  frontend::Library library;
  if (!library.Load(invocation.library, &error)) return ReportFailure(invocation, {kExitLibrary, error});
  const frontend::AuditTrail trail("kelvanectl", KELVANE_VERSION_STRING, [] {
    Print(stderr, "kelvanectl: %s\n",
          frontend::Tr("the system's log did not take the audit record of a change; the "
                       "changes are sent all the same"));
  });
  if (request != nullptr) return RunRequest(invocation, library, *request, items);
  if (const ListKind* list = std::get_if<ListKind>(&command)) {
    return RunList(invocation, library, *list);
  }
  if (command == Subject(Tool::kApply)) return RunApply(invocation, library);
  if (command == Subject(Tool::kExport)) return RunExport(invocation, library);
  return RunStatus(invocation, library);
}

}  // namespace kelvane::ctl
