#include "tools/kelvanectl/apply_send.h"

#include <algorithm>
#include <map>
#include <string>

#include "tools/frontend/parallel_batch.h"
#include "tools/frontend/send_request.h"
#include "tools/frontend/translation.h"
#include "tools/kelvanectl/apply_progress.h"
#include "tools/kelvanectl/apply_report.h"
#include "tools/kelvanectl/terminal.h"

namespace kelvane::ctl {
namespace {

using frontend::Action;

using frontend::Sent;
using frontend::Status;

// A message of the catalogue set as a result's words.
void Reword(Sent* sent, const frontend::Message& said) {
  sent->outcome.message = said.english;
  sent->outcome.shown = said.shown;
}

// The new code of a rotated label in both places: what finds out whether
// an entry holds it already.
struct NewCodeOnly : frontend::Codes {
  explicit NewCodeOnly(const frontend::Codes& codes) {
    current.Assign(codes.fresh);
    fresh.Assign(codes.fresh);
  }
};

// A rotation run again, after one that stopped halfway, finds entries that
// it re-keyed already: they hold the new code, not the current one. Such
// an entry is unchanged; one under neither code is an error.
void AlreadyRotated(const PlannedEntry& entry, Sent* sent) {
  sent->outcome.status = Status::kUnchanged;
  Reword(sent, entry.list == ListKind::kObjects
                   ? Say("already rotated: it holds the new code of %s", entry.label)
                   : Say("already rotated: it held the new code of %s (removed and added again "
                         "with it to tell)",
                         entry.label));
}

void UnderNeitherCode(const PlannedEntry& entry, Sent* sent) {
  Reword(sent, Say("under neither the current nor the new code of %s: %s", entry.label,
                   frontend::Message{sent->outcome.message, sent->outcome.shown}));
}

// An object re-keyed from its label's current code to the new one.
Sent Rekey(const frontend::Api& api, const PlannedEntry& entry, const frontend::Codes& code) {
  const std::string& path = entry.path.encoded;
  Sent rekeyed = frontend::SendRequest(api, {entry.list, Action::kRekey}, path, code, false);
  if (rekeyed.outcome.status != Status::kWrongCode) return rekeyed;
  // Re-keyed from the new code to itself, it changes nothing, and succeeds
  // only where the object holds the new code.
  Sent probed =
      frontend::SendRequest(api, {entry.list, Action::kRekey}, path, NewCodeOnly(code), false);
  if (probed.outcome.status == Status::kRekeyed) {
    AlreadyRotated(entry, &probed);
    return probed;
  }
  if (probed.outcome.status != Status::kWrongCode) return probed;
  UnderNeitherCode(entry, &rekeyed);
  return rekeyed;
}

// A process re-admitted under its label's new code: removed with the
// current one, then added with the new one. Should the add fail, the
// process is no longer trusted, and the message says so. A process that
// the current code does not remove is tried with the new one: no request
// tells a process's code without removing it.
Sent Readmit(const frontend::Api& api, const PlannedEntry& entry, const frontend::Codes& code) {
  const std::string& path = entry.path.encoded;
  Sent removed = frontend::SendRequest(api, {entry.list, Action::kRemove}, path, code, false);
  bool held = false;
  if (removed.outcome.status == Status::kRefused) {
    Sent again =
        frontend::SendRequest(api, {entry.list, Action::kRemove}, path, NewCodeOnly(code), false);
    if (again.outcome.status == Status::kRefused) {
      UnderNeitherCode(entry, &removed);
      return removed;
    }
    removed = std::move(again);
    held = true;
  }
  if (!IsDone(removed.outcome.status)) return removed;
  Sent added = frontend::SendRequest(api, {entry.list, Action::kAdd}, path, code, false);
  // Run again, a rotation sends the very add an earlier run sent, which
  // the driver refuses as a replay should its nonce come round (one time
  // in 255, once more nonces were drawn since than the driver keeps from
  // coming round). Rather than leave the process untrusted, a refused add
  // is tried once more on a fresh nonce; what else refuses an add (a seal
  // the driver cannot open) refuses it again.
  if (added.outcome.status == Status::kRefused) {
    added = frontend::SendRequest(api, {entry.list, Action::kAdd}, path, code, false);
  }
  if (!IsDone(added.outcome.status)) {
    Reword(&added, Say("removed, but not added again: %s",
                       frontend::Message{added.outcome.message, added.outcome.shown}));
    added.removedFirst = true;
  } else if (held) {
    AlreadyRotated(entry, &added);
  }
  return added;
}

frontend::Sent Send(const frontend::Api& api, const PlannedEntry& entry, const LabelCodes& codes) {
  const frontend::Codes kNoCodes;
  const frontend::Codes& code = entry.label.empty() ? kNoCodes : *codes.at(entry.label);
  const std::string& path = entry.path.encoded;
  switch (entry.step) {
    case Step::kRekey:
      return Rekey(api, entry, code);
    case Step::kReadmit:
      return Readmit(api, entry, code);
    case Step::kPrune:
      return frontend::SendRequest(api, {entry.list, Action::kRemove}, path, code, true);
    default:
      break;
  }
  return frontend::SendRequest(api, {entry.list, Action::kAdd}, path, code, true);
}

}  // namespace

const frontend::ItemResult* SentPlan::ResultOf(size_t index) const {
  const size_t at =
      static_cast<size_t>(std::find(planned.begin(), planned.end(), index) - planned.begin());
  if (at == planned.size()) return nullptr;
  // Sent from several workers, the results need not be the first items.
  for (const frontend::ItemResult& result : batch.results) {
    if (result.item == &items[at]) return &result;
  }
  return nullptr;
}

void SendPlan(const Invocation& invocation, const frontend::Api& api,
              const std::vector<PlannedEntry>& plan, const LabelCodes& codes, SentPlan* sent) {
  for (size_t i = 0; i < plan.size() && !invocation.dryRun; ++i) {
    if (Sends(plan[i].step)) {
      sent->planned.push_back(i);
      sent->items.push_back(plan[i].path);
    }
  }
  // The steps of one path (in any list) stay in one worker, in order.
  std::vector<size_t> unitOf;
  std::map<std::string, size_t> units;
  for (const frontend::PathItem& item : sent->items) {
    unitOf.push_back(units.emplace(item.encoded, units.size()).first->second);
  }
  terminal::CatchInterrupt();
  ApplyProgress progress(invocation, sent->items.size());
  progress.Started();
  sent->batch = frontend::RunParallelBatch(
      sent->items, unitOf, invocation.workers, invocation.keepGoing,
      {{[&](size_t index) { return Send(api, plan[sent->planned[index]], codes); },
        [&](size_t index) { terminal::SetInFlight(frontend::ShownPath(sent->items[index].encoded)); },
        [&](size_t index, const frontend::ItemResult& result) {
          terminal::SetInFlight("");
          progress.Clear();
          ReportSent(invocation, plan[sent->planned[index]], result);
          progress.Sent(index + 1, plan[sent->planned[index]], result);
        },
        terminal::Interrupted},
       [&] {
         for (const auto& [label, code] : codes) {
           code->current.SetLength(0);
           code->fresh.SetLength(0);
         }
       }});
}

}  // namespace kelvane::ctl
