// One request's course: sent through the library, timed, interpreted and,
// where the library's result cannot tell what happened, checked against
// the list read afterwards.
#ifndef KELVANE_FRONTEND_SEND_REQUEST_H
#define KELVANE_FRONTEND_SEND_REQUEST_H

#include <functional>
#include <string>
#include <string_view>

#include "tools/frontend/library.h"
#include "tools/frontend/listing.h"
#include "tools/frontend/outcome.h"
#include "tools/frontend/requests.h"

namespace kelvane::frontend {

using ListReader = std::function<Listing(ListKind)>;

// The outcome of `result`, which `request` gave for `path` (in the code
// page) after `timing`. An add or a remove whose result cannot tell reads
// its list with `read` and says what it shows: the path there after an
// answer not recognised is added; a refused remove of a path the list
// lacks is missing.
Outcome InterpretResult(Request request, int result, Timing timing, std::string_view path,
                 const ListReader& read);

// With `idempotent`, an add of a path there already and a remove of a path
// not there count as done: unchanged.
Outcome ApplyIdempotence(Outcome outcome, Request request, bool idempotent);

struct Sent {
  int result;
  Outcome outcome;
  // A remove went through before the request that failed (a process
  // removed and not added again): the list changed all the same.
  bool removedFirst = false;
};

// Sends `path` (in the code page) with `request`, and interprets the result.
Sent SendRequest(const Api& api, Request request, const std::string& path, const Codes& codes,
           bool idempotent);

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_SEND_REQUEST_H
