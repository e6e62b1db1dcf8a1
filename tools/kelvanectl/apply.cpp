#include "tools/kelvanectl/apply.h"

#include <stdio.h>

#include <algorithm>
#include <map>
#include <memory>

#include "tools/frontend/batch.h"
#include "tools/frontend/send_request.h"
#include "tools/frontend/driver_probe.h"
#include "tools/frontend/listing.h"
#include "tools/kelvanectl/apply_plan.h"
#include "tools/kelvanectl/batch_report.h"
#include "tools/kelvanectl/code_input.h"
#include "tools/kelvanectl/desired_state.h"
#include "tools/kelvanectl/driver_message.h"
#include "tools/kelvanectl/json.h"
#include "tools/kelvanectl/path_input.h"
#include "tools/kelvanectl/terminal.h"

namespace kelvane::ctl {
namespace {

using frontend::Action;
using frontend::ListKind;
using frontend::Status;

// The code of each label, as both the new code of an add and the current
// code of a prune.
using LabelCodes = std::map<std::string, std::unique_ptr<frontend::Codes>>;

int Fail(const Failure& failure) {
  fprintf(stderr, "kelvanectl: %s\n", failure.message.c_str());
  return failure.code;
}

void Store(const Secret& code, frontend::Codes* codes) {
  codes->fresh.SetLength(0);
  codes->current.SetLength(0);
  for (size_t i = 0; i < code.size(); ++i) {
    codes->fresh.Append(code.c_str()[i]);
    codes->current.Append(code.c_str()[i]);
  }
}

// LABEL=CODE lines of standard input, one per label.
Failure ReadLabelCodes(LabelCodes* codes) {
  for (size_t number = 1;; ++number) {
    Secret line;
    const terminal::LineRead read = terminal::ReadStandardInput(&line);
    if (read == terminal::LineRead::kEnd) return {};
    if (read != terminal::LineRead::kLine) return {kExitNoInput, "cannot read the codes"};
    if (line.empty()) continue;
    const std::string_view text(line.c_str(), line.size());
    const size_t equals = text.find('=');
    const std::string where = "line " + std::to_string(number) + " of standard input";
    if (equals == std::string_view::npos || equals == 0) {
      return {kExitData, where + " is no LABEL=CODE"};
    }
    const std::string label(text.substr(0, equals));
    if (codes->count(label) != 0) return {kExitData, "the code of " + label + " is given twice"};
    Secret raw;
    for (char byte : text.substr(equals + 1)) raw.Append(byte);
    if (raw.empty()) return {kExitData, "an empty authorization code cannot be chosen"};
    Secret encoded;
    if (Failure failure = EncodeCode(raw, "code of " + label, &encoded)) return failure;
    auto entry = std::make_unique<frontend::Codes>();
    Store(encoded, entry.get());
    (*codes)[label] = std::move(entry);
  }
}

// The codes of the labels the plan sends with: from standard input, where
// every label of the file needs one, or asked once per label.
Failure GatherCodes(const Invocation& invocation, const std::vector<DesiredEntry>& entries,
                    const std::vector<PlannedEntry>& plan, LabelCodes* codes) {
  if (invocation.codeStdin) {
    if (Failure failure = ReadLabelCodes(codes)) return failure;
    for (const DesiredEntry& entry : entries) {
      if (!entry.label.empty() && codes->count(entry.label) == 0) {
        return {kExitData, "no code given for the label " + entry.label + " (" + entry.origin +
                               "): nothing was sent"};
      }
    }
    return {};
  }
  for (const PlannedEntry& entry : plan) {
    if (entry.step != Step::kAdd || entry.label.empty() || codes->count(entry.label) != 0) continue;
    Secret code;
    if (Failure failure = AskCode("authorization code for " + entry.label, true, &code)) {
      return failure;
    }
    auto stored = std::make_unique<frontend::Codes>();
    Store(code, stored.get());
    (*codes)[entry.label] = std::move(stored);
  }
  return {};
}

// A prune of an object or process: each code given in turn, until one
// removes it.
frontend::Sent Prune(const frontend::Api& api, const PlannedEntry& entry, const LabelCodes& codes) {
  const frontend::Request request{entry.list, Action::kRemove};
  if (entry.list == ListKind::kNoCtrl) {
    return frontend::SendRequest(api, request, entry.path.encoded, frontend::Codes(), false);
  }
  frontend::Sent sent{0, {Status::kRefused, "not pruned: no code was given to remove it with"}};
  for (const auto& [label, code] : codes) {
    sent = frontend::SendRequest(api, request, entry.path.encoded, *code, true);
    if (IsDone(sent.outcome.status) || sent.outcome.status == Status::kUnreachable ||
        sent.outcome.status == Status::kNoAnswer) {
      return sent;
    }
  }
  if (!codes.empty()) sent.outcome.message = "not pruned: none of the codes given removes it";
  return sent;
}

std::string Line(const PlannedEntry& entry, const std::string& words) {
  return std::string(frontend::NamesOf(entry.list).key) + " " + entry.path.shown + ": " + words;
}

const char* StepWord(Step step) {
  static const char* const kWords[] = {"add", "none", "none", "prune"};
  return kWords[static_cast<int>(step)];
}

}  // namespace

int RunApply(const Invocation& invocation, const frontend::Library& library) {
  const std::string& file = invocation.paths[0];
  std::vector<DesiredEntry> entries;
  if (Failure failure = ReadDesiredState(file, &entries)) return Fail(failure);
  std::vector<PathSource> sources;
  for (const DesiredEntry& entry : entries) sources.push_back({entry.path, entry.origin});
  std::vector<frontend::PathItem> paths;
  if (Failure failure = PreparePaths(sources, false, invocation.quiet, &paths)) {
    return Fail(failure);
  }

  const frontend::DriverProbe probe = frontend::ProbeDriver();
  if (probe.absent) {
    fputs(DriverMessage(probe).c_str(), stderr);
    return Fail({kExitUnreachable, "nothing was sent"});
  }
  frontend::Listing lists[3];
  for (ListKind list : frontend::kLists) {
    lists[static_cast<int>(list)] = frontend::FetchList(library.api(), list);
    if (!lists[static_cast<int>(list)].answered) {
      fputs(DriverMessage(probe).c_str(), stderr);
      return Fail({kExitUnreachable, "the lists could not be read: nothing was sent"});
    }
  }
  const std::vector<PlannedEntry> plan = Plan(entries, paths, lists, invocation.prune);

  LabelCodes codes;
  if (!invocation.dryRun) {
    if (Failure failure = GatherCodes(invocation, entries, plan, &codes)) return Fail(failure);
  }

  // The entries to send, in the order of the plan: adds, then prunes.
  std::vector<size_t> sending;
  std::vector<frontend::PathItem> items;
  for (size_t i = 0; i < plan.size(); ++i) {
    const bool sends = plan[i].step == Step::kAdd || plan[i].step == Step::kPrune;
    if (sends && !invocation.dryRun) {
      sending.push_back(i);
      items.push_back(plan[i].path);
    }
  }
  const frontend::Codes noCodes;
  terminal::CatchInterrupt();
  const frontend::BatchResult batch = frontend::RunBatch(
      items, invocation.keepGoing,
      {[&](size_t index) {
         const PlannedEntry& entry = plan[sending[index]];
         if (entry.step == Step::kPrune) return Prune(library.api(), entry, codes);
         const frontend::Codes& code = entry.label.empty() ? noCodes : *codes.at(entry.label);
         return frontend::SendRequest(library.api(), {entry.list, Action::kAdd}, entry.path.encoded, code,
                                true);
       },
       [&](size_t index) { terminal::SetInFlight(items[index].shown); },
       [&](size_t index, const frontend::ItemResult& result) {
         terminal::SetInFlight("");
         const PlannedEntry& entry = plan[sending[index]];
         if (!invocation.json && !invocation.quiet) {
           printf("%s\n", Line(entry, result.sent.outcome.message).c_str());
           fflush(stdout);
         } else if (invocation.quiet && !IsDone(result.sent.outcome.status)) {
           fprintf(stderr, "kelvanectl: %s\n", Line(entry, result.sent.outcome.message).c_str());
         }
       },
       terminal::Interrupted});

  // Every entry of the plan, sent or not.
  Json results = Json::array();
  size_t changed = 0, unchanged = 0, drift = 0, sent = 0;
  for (size_t i = 0; i < plan.size(); ++i) {
    const PlannedEntry& entry = plan[i];
    const auto at = std::find(sending.begin(), sending.end(), i);
    const size_t index = static_cast<size_t>(at - sending.begin());
    const bool wasSent = index < batch.results.size();
    std::string status = entry.step == Step::kUnchanged ? "unchanged"
                         : entry.step == Step::kDrift   ? "drift"
                                                        : "planned";
    std::string message = PlanWords(entry.step, invocation.dryRun);
    if (wasSent) {
      const frontend::Outcome& outcome = batch.results[index].sent.outcome;
      status = WordOf(outcome.status);
      message = outcome.message;
      ++sent;
      changed += outcome.status == Status::kAdded || outcome.status == Status::kRemoved ? 1 : 0;
    } else if (!invocation.json && !invocation.quiet &&
               (entry.step != Step::kAdd || invocation.dryRun)) {
      printf("%s\n", Line(entry, message).c_str());
    }
    unchanged += entry.step == Step::kUnchanged ? 1 : 0;
    drift += entry.step == Step::kDrift || entry.step == Step::kPrune ? 1 : 0;
    results.push_back({{"list", frontend::NamesOf(entry.list).key},
                       {"path", entry.path.shown},
                       {"action", StepWord(entry.step)},
                       {"status", status},
                       {"message", message}});
  }
  const char* stopped = StopWord(batch.stop);
  if (invocation.json) {
    puts(Dump({{"command", "apply"},
               {"changed", changed > 0},
               {"dry_run", invocation.dryRun},
               {"results", results},
               {"summary",
                {{"total", plan.size()},
                 {"sent", sent},
                 {"changed", changed},
                 {"unchanged", unchanged},
                 {"drift", drift},
                 {"failed", batch.Failed()},
                 {"stopped", stopped != nullptr ? Json(stopped) : Json(nullptr)}}}})
             .c_str());
  } else if (!invocation.quiet) {
    printf("%s %s: %zu changed, %zu unchanged, %zu drift, %zu failed\n",
           invocation.dryRun ? "Plan for" : "Applied", file.c_str(), changed, unchanged, drift,
           batch.Failed());
  }
  const ExitCode exit = ExitCodeOf(batch);
  if (exit == kExitUnreachable) fputs(DriverMessage(frontend::ProbeDriver()).c_str(), stderr);
  return exit;
}

}  // namespace kelvane::ctl
