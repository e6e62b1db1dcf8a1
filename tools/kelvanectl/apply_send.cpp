#include "tools/kelvanectl/apply_send.h"

#include <algorithm>

#include "tools/frontend/send_request.h"
#include "tools/kelvanectl/apply_report.h"
#include "tools/kelvanectl/terminal.h"

namespace kelvane::ctl {
namespace {

using frontend::Action;

frontend::Sent Send(const frontend::Api& api, const PlannedEntry& entry, const LabelCodes& codes) {
  const frontend::Codes kNoCodes;
  const frontend::Codes& code = entry.label.empty() ? kNoCodes : *codes.at(entry.label);
  const Action action = entry.step == Step::kPrune ? Action::kRemove : Action::kAdd;
  return frontend::SendRequest(api, {entry.list, action}, entry.path.encoded, code, true);
}

}  // namespace

const frontend::ItemResult* SentPlan::ResultOf(size_t index) const {
  const size_t at =
      static_cast<size_t>(std::find(planned.begin(), planned.end(), index) - planned.begin());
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
