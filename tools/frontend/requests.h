// The requests a front end makes of the library: an action on one of the
// driver's lists, sent through the export that carries it, with the codes
// that export takes.
#ifndef KELVANE_FRONTEND_REQUESTS_H
#define KELVANE_FRONTEND_REQUESTS_H

#include "tools/frontend/library.h"
#include "tools/frontend/secret.h"
#include "wire/lists.h"

namespace kelvane::frontend {

// The driver's three lists (wire/lists.h). The third, the non-controlled
// directories, is NoCtrl inside, as in the exports; the tools call it
// "exempt" to a person.
inline constexpr ListKind kLists[] = {ListKind::kObjects, ListKind::kProcesses, ListKind::kNoCtrl};

enum class Action { kAdd, kRemove, kRekey };

struct Request {
  ListKind list;
  Action action;
};
constexpr bool operator==(Request a, Request b) { return a.list == b.list && a.action == b.action; }
constexpr bool operator!=(Request a, Request b) { return !(a == b); }

inline constexpr Request kObjectAdd{ListKind::kObjects, Action::kAdd};
inline constexpr Request kObjectRemove{ListKind::kObjects, Action::kRemove};
inline constexpr Request kObjectRekey{ListKind::kObjects, Action::kRekey};
inline constexpr Request kProcessAdd{ListKind::kProcesses, Action::kAdd};
inline constexpr Request kProcessRemove{ListKind::kProcesses, Action::kRemove};
inline constexpr Request kNoCtrlAdd{ListKind::kNoCtrl, Action::kAdd};
inline constexpr Request kNoCtrlRemove{ListKind::kNoCtrl, Action::kRemove};

// Only controlled objects are rekeyed.
constexpr bool IsRequest(Request request) {
  return request.action != Action::kRekey || request.list == ListKind::kObjects;
}

enum class CodesNeeded { kNone, kNew, kCurrent, kCurrentAndNew };
// Non-controlled directories take no code; an add takes a new one, a
// remove the current one, a rekey both.
CodesNeeded CodesOf(Request request);

struct Codes {
  Secret current;  // the code an entry holds now
  Secret fresh;    // the new code chosen for it
};

// Calls the export of `request` with `path` (in the code page), the codes
// in the order that export takes them; its result.
int Call(const Api& api, Request request, const char* path, const Codes& codes);

// The words for a list, shared by every front end.
struct ListNames {
  const char* key;     // "object": the noun of the command line, the key in JSON;
                       // translated where a text line begins with it
  const char* title;   // "Controlled objects"
  const char* member;  // "under control": what an entry of the list is
};
const ListNames& NamesOf(ListKind list);

// An action as the command line and the audit records name it: "add",
// "remove", "rekey".
const char* ActionWord(Action action);

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_REQUESTS_H
