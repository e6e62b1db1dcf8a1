#include "tools/frontend/send_request.h"

namespace kelvane::frontend {

Outcome InterpretResult(Request request, int result, Timing timing, std::string_view path,
                 const ListReader& read) {
  Outcome outcome = Interpret(request, result, timing);
  const OutcomeRow* row = FindRow(request, result);
  const bool unclear = row != nullptr && row->reading != Reading::kDefinite &&
                       outcome.status != Status::kNoAnswer &&
                       outcome.status != Status::kUnreachable;
  if (!unclear || request.action == Action::kRekey) return outcome;  // no list shows a code

  const Listing listing = read(request.list);
  const std::string member = NamesOf(request.list).member;
  if (!listing.answered) {
    outcome.message += "; the list could not be read";
    return outcome;
  }
  const bool listed = Holds(listing, path);
  const bool adding = request.action == Action::kAdd;
  outcome.message +=
      listed ? (adding ? "; the list shows the path " : "; the list still shows the path ")
             : "; the list does not show the path ";
  outcome.message += member;
  if (row->reading == Reading::kUnknownAnswer && listed == adding) {
    outcome.status = adding ? Status::kAdded : Status::kRemoved;
  } else if (row->reading == Reading::kNotDone && !listed) {
    outcome.status = Status::kMissing;
  }
  return outcome;
}

Outcome ApplyIdempotence(Outcome outcome, Request request, bool idempotent) {
  const bool alreadySo = (request.action == Action::kAdd && outcome.status == Status::kExists) ||
                         (request.action == Action::kRemove && outcome.status == Status::kMissing);
  if (idempotent && alreadySo) outcome.status = Status::kUnchanged;
  return outcome;
}

Sent SendRequest(const Api& api, Request request, const std::string& path, const Codes& codes,
           bool idempotent) {
  Timing timing = Timing::kAtOnce;
  const int result = Timed([&] { return Call(api, request, path.c_str(), codes); }, &timing);
  const Outcome outcome =
      InterpretResult(request, result, timing, path, [&](ListKind list) { return FetchList(api, list); });
  return {result, ApplyIdempotence(outcome, request, idempotent)};
}

}  // namespace kelvane::frontend
