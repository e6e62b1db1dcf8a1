#include "tools/frontend/send_request.h"

#include <memory>
#include <optional>

#include "tools/frontend/audit_record.h"
#include "tools/frontend/bounded_call.h"
#include "tools/frontend/paths.h"
#include "tools/frontend/translation.h"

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
  const char* member = NamesOf(request.list).member;
  if (!listing.answered) {
    const char* unread = N_("; the list could not be read");
    outcome.message += unread;
    outcome.shown += Tr(unread);
    return outcome;
  }
  const bool listed = Holds(listing, path);
  const bool adding = request.action == Action::kAdd;
  const char* shows = listed ? (adding ? N_("; the list shows the path %s")
                                       : N_("; the list still shows the path %s"))
                             : N_("; the list does not show the path %s");
  outcome.message += Format(shows, member);
  outcome.shown += Format(Tr(shows), Tr(member));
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
  if (!idempotent || !alreadySo) return outcome;
  outcome.status = Status::kUnchanged;
  // The driver answers "exists" before it looks at a code: one given for an
  // entry there already was never checked against the entry's own.
  if (request.action == Action::kAdd && CodesOf(request) != CodesNeeded::kNone) {
    const char* unchecked = N_("; the code given was not checked");
    outcome.message += unchecked;
    outcome.shown += Tr(unchecked);
  }
  return outcome;
}

namespace {

// What a call that may be left behind owns: copies of all it sends.
struct CallJob {
  Api api;
  Request request;
  std::string path;
  Codes codes;
  int result = 0;
};

// The library's result; 0, as for a driver that gave no answer, when the
// call did not end within the device timeout.
int BoundedCall(const Api& api, Request request, const std::string& path, const Codes& codes) {
  auto job = std::make_shared<CallJob>();
  job->api = api;
  job->request = request;
  job->path = path;
  job->codes.current.Assign(codes.current);
  job->codes.fresh.Assign(codes.fresh);
  const bool ended = RunBounded(api, [job] {
    job->result = Call(job->api, job->request, job->path.c_str(), job->codes);
  });
  return ended ? job->result : 0;
}

}  // namespace

Sent SendRequest(const Api& api, Request request, const std::string& path, const Codes& codes,
           bool idempotent) {
  Timing timing = Timing::kAtOnce;
  const int result = Timed([&] { return BoundedCall(api, request, path, codes); }, &timing);
  const Outcome outcome =
      InterpretResult(request, result, timing, path, [&](ListKind list) { return FetchList(api, list); });
  Sent sent{result, ApplyIdempotence(outcome, request, idempotent)};
  if (AuditTrail* trail = CurrentTrail()) {
    trail->Record(request, ShownPath(path), WordOf(sent.outcome.status),
                  IsDone(sent.outcome.status), result);
  }
  return sent;
}

}  // namespace kelvane::frontend
