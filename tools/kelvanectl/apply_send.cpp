#include "tools/kelvanectl/apply_send.h"

#include <algorithm>

#include "tools/frontend/send_request.h"
#include "tools/kelvanectl/apply_report.h"
#include "tools/kelvanectl/terminal.h"

namespace kelvane::ctl {
namespace {

using frontend::Action;
using frontend::ListKind;
using frontend::Status;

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

frontend::Sent Send(const frontend::Api& api, const PlannedEntry& entry, const LabelCodes& codes) {
  if (entry.step == Step::kPrune) return Prune(api, entry, codes);
  static const frontend::Codes kNoCodes;
  const frontend::Codes& code = entry.label.empty() ? kNoCodes : *codes.at(entry.label);
  return frontend::SendRequest(api, {entry.list, Action::kAdd}, entry.path.encoded, code, true);
}

}  // namespace

const frontend::ItemResult* SentPlan::ResultOf(size_t index) const {
  const size_t at = static_cast<size_t>(std::find(planned.begin(), planned.end(), index) -
                                        planned.begin());
  return at < batch.results.size() ? &batch.results[at] : nullptr;
}

void SendPlan(const Invocation& invocation, const frontend::Api& api,
              const std::vector<PlannedEntry>& plan, const LabelCodes& codes, SentPlan* sent) {
  for (size_t i = 0; i < plan.size() && !invocation.dryRun; ++i) {
    if (plan[i].step == Step::kAdd || plan[i].step == Step::kPrune) {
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
