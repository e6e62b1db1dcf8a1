/*
 * Sends the entries of an apply plan that call for a request, as one batch. SendPlan notes each
 * such entry's plan index in `planned` and its path in `items`, so one position in those two
 * vectors and in the batch's results means the same entry; the batch's callbacks and ResultOf
 * depend on this. Send picks the request from the entry's step, and a re-admission takes up to two
 * requests that count as one item.
 */
#include "tools/kelvanectl/apply_send.h"

#include <algorithm>

#include "tools/frontend/send_request.h"
#include "tools/frontend/translation.h"
#include "tools/kelvanectl/apply_report.h"
#include "tools/kelvanectl/terminal.h"

namespace kelvane::ctl {
namespace {

using frontend::Action;

// A process re-admitted under its label's new code: removed with the
// current one, then added with the new one. Should the add fail, the
// process is no longer trusted, and the message says so.
frontend::Sent Readmit(const frontend::Api& api, const PlannedEntry& entry,
                       const frontend::Codes& code) {
  const std::string& path = entry.path.encoded;
  const frontend::Sent removed =
      frontend::SendRequest(api, {entry.list, Action::kRemove}, path, code, false);
  if (!IsDone(removed.outcome.status)) return removed;
  frontend::Sent added = frontend::SendRequest(api, {entry.list, Action::kAdd}, path, code, false);
  if (!IsDone(added.outcome.status)) {
    const frontend::Message said =
        Say("removed, but not added again: %s",
            frontend::Message{added.outcome.message, added.outcome.shown});
    added.outcome.message = said.english;
    added.outcome.shown = said.shown;
    // Set only when the remove went through and the add did not, which tells this result from a
    // failed remove, returned above before any add.
    added.removedFirst = true;
  }
  return added;
}

frontend::Sent Send(const frontend::Api& api, const PlannedEntry& entry, const LabelCodes& codes) {
  const frontend::Codes kNoCodes;
  const frontend::Codes& code = entry.label.empty() ? kNoCodes : *codes.at(entry.label);
  const std::string& path = entry.path.encoded;
  switch (entry.step) {
    case Step::kRekey:
      return frontend::SendRequest(api, {entry.list, Action::kRekey}, path, code, false);
    case Step::kReadmit:
      return Readmit(api, entry, code);
    case Step::kPrune:
      return frontend::SendRequest(api, {entry.list, Action::kRemove}, path, code, true);
    default:
      break;
  }
  // Steps not named above go out as an add; SendPlan lets through only those that Sends accepts.
  return frontend::SendRequest(api, {entry.list, Action::kAdd}, path, code, true);
}

}  // namespace

// With `planned` {0, 2, 5} and two results, entry 2 is at position 1 and gets results[1]. Entry 5,
// left out when the batch stopped, is at position 2 and entry 1, never planned, at 3: both are
// past the results and give null.
const frontend::ItemResult* SentPlan::ResultOf(size_t index) const {
  const size_t at =
      static_cast<size_t>(std::find(planned.begin(), planned.end(), index) - planned.begin());
  return at < batch.results.size() ? &batch.results[at] : nullptr;
}

void SendPlan(const Invocation& invocation, const frontend::Api& api,
              const std::vector<PlannedEntry>& plan, const LabelCodes& codes, SentPlan* sent) {
  for (size_t i = 0; i < plan.size() && !invocation.dryRun; ++i) {
    if (Sends(plan[i].step)) {
      sent->planned.push_back(i);
      sent->items.push_back(plan[i].path);
    }
  }
  terminal::CatchInterrupt();
  sent->batch = frontend::RunBatch(
      sent->items, invocation.keepGoing,
      {[&](size_t index) { return Send(api, plan[sent->planned[index]], codes); },
       [&](size_t index) { terminal::SetInFlight(sent->items[index].shown); },
       [&](size_t index, const frontend::ItemResult& result) {
         terminal::SetInFlight("");
         ReportSent(invocation, plan[sent->planned[index]], result);
       },
       terminal::Interrupted});
}

}  // namespace kelvane::ctl
