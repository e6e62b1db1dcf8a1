#include "tools/kelvanectl/run.h"

#include <stdio.h>

#include "tools/kelvanectl/batch_report.h"
#include "tools/kelvanectl/code_input.h"
#include "tools/kelvanectl/command_line.h"
#include "tools/kelvanectl/completion.h"
#include "tools/kelvanectl/help.h"
#include "tools/kelvanectl/library.h"
#include "tools/kelvanectl/listing.h"
#include "tools/kelvanectl/terminal.h"
#include "tools/kelvanectl/version.h"

namespace kelvanectl {
namespace {

int Fail(const Failure& failure) {
  fprintf(stderr, "kelvanectl: %s\n", failure.message.c_str());
  return failure.code;
}

// The paths of the command line and of --from, all converted, or why not.
Failure PreparePaths(const Invocation& invocation, std::vector<PathItem>* items) {
  std::vector<PathSource> sources;
  for (const std::string& path : invocation.paths) sources.push_back({path, ""});
  if (!invocation.fromFile.empty()) {
    std::string error;
    if (!ReadPathFile(invocation.fromFile, &sources, &error)) return {kExitNoInput, error};
    if (sources.size() == invocation.paths.size()) {
      return {kExitData, invocation.fromFile + " holds no path"};
    }
  }

  Failure failure;
  for (const PathSource& source : sources) {
    PathItem item{source.text, std::string()};
    const PathCheck check = EncodePath(source.text, &item.encoded);
    if (check == PathCheck::kFits) {
      items->push_back(std::move(item));
      continue;
    }
    const std::string where = source.origin.empty() ? "" : source.origin + ": ";
    fprintf(stderr, "kelvanectl: %s%s %s\n", where.c_str(), source.text.c_str(),
            DescribePathCheck(check, item.encoded.size()).c_str());
    failure.code = check == PathCheck::kUnavailable ? kExitSoftware : kExitData;
  }
  if (failure) failure.message = "nothing was sent";
  return failure;
}

int RunPaths(const Invocation& invocation, const Library& library,
             const std::vector<PathItem>& items) {
  const Command& command = *invocation.command;
  Codes codes;
  if (Failure failure = ReadCodes(command.codes, invocation.codeStdin, &codes)) {
    return Fail(failure);
  }

  terminal::CatchInterrupt();
  BatchReport report(command, items.size(), invocation.json);
  report.Started();
  const BatchResult batch =
      RunBatch(items, invocation.keepGoing,
               {[&](const PathItem& item) {
                  return Invoke(library.api(), command, item.encoded.c_str(), codes);
                },
                [&](size_t index, const ItemResult& result) { report.Reported(index, result); },
                terminal::Interrupted});
  report.Finished(batch);
  return ExitCodeOf(batch);
}

int RunList(const Invocation& invocation, const Library& library) {
  const Command& command = *invocation.command;
  Listing listing;
  if (Failure failure = FetchList(library.api(), command.list, &listing)) return Fail(failure);
  const std::string text =
      invocation.json ? ListJson(command, listing) + "\n" : ListText(command.list, listing);
  fputs(text.c_str(), stdout);
  if (!listing.answered && !invocation.json) {
    fprintf(stderr, "kelvanectl: %s\n", kNoListAnswer);
  }
  return listing.answered ? kExitDone : kExitUnreachable;
}

int RunStatus(const Invocation& invocation, const Library& library) {
  DriverStatus status;
  status.library = library.Location();
  status.answered = true;
  for (ListKind list : {ListKind::kObject, ListKind::kProcess, ListKind::kExempt}) {
    Listing listing;
    if (Failure failure = FetchList(library.api(), list, &listing)) return Fail(failure);
    status.answered = status.answered && listing.answered;
    status.counts[static_cast<int>(list)] = listing.entries.size();
  }
  const std::string text = invocation.json ? StatusJson(status) + "\n" : StatusText(status);
  fputs(text.c_str(), stdout);
  return status.answered ? kExitDone : kExitUnreachable;
}

}  // namespace

int Run(const std::vector<std::string>& arguments) {
  if (AsksVersion(arguments)) return RunVersion(arguments);
  Invocation invocation;
  std::string error;
  if (!ParseCommandLine(arguments, &invocation, &error)) {
    fprintf(stderr, "kelvanectl: %s\n%s\n", error.c_str(), HelpHint(invocation).c_str());
    return kExitUsage;
  }
  if (invocation.help) {
    fputs(HelpText(invocation).c_str(), stdout);
    return kExitDone;
  }
  if (!ReachesDriver(*invocation.command)) {
    fputs(BashCompletion().c_str(), stdout);
    return kExitDone;
  }

  // Paths are checked first: one that cannot be sent stops the command
  // before anything else happens.
  std::vector<PathItem> items;
  if (TakesPaths(*invocation.command)) {
    if (Failure failure = PreparePaths(invocation, &items)) return Fail(failure);
  }
  Library library;
  if (!library.Load(invocation.library, &error)) return Fail({kExitLibrary, error});
  switch (invocation.command->action) {
    case Action::kList:
      return RunList(invocation, library);
    case Action::kStatus:
      return RunStatus(invocation, library);
    default:
      return RunPaths(invocation, library, items);
  }
}

}  // namespace kelvanectl
