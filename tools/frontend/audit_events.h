// The event log's message of each kind of audit record, one per action and
// outcome class: the Windows sink reports their IDs, and the message table
// that Event Viewer formats them with is made from their texts and the
// catalogue's translations (po/make_event_messages.py, into kelvanectl.exe,
// which the MSI registers as the source's message file). %1 to %13 are the
// record's insertion strings, in the order docs/audit.md gives: tool,
// version, action, list, path, outcome, result, user, SID, host, time,
// policy file, run id.
#ifndef KELVANE_FRONTEND_AUDIT_EVENTS_H
#define KELVANE_FRONTEND_AUDIT_EVENTS_H

#include <stdint.h>

#include "tools/frontend/requests.h"
#include "tools/frontend/translation.h"

namespace kelvane::frontend {

struct AuditEvent {
  uint16_t id;  // Event Viewer's event ID
  Action action;
  bool done;  // information when done, a warning when not
  const char* text;
};

// clang-format off
inline constexpr AuditEvent kAuditEvents[] = {
    {1001, Action::kAdd, true, N_("%8 (%9) on %10 added %5 to the %4 list with %1 %2: %6, result %7. Time: %11. Policy file: %12. Run: %13.")},
    {1002, Action::kAdd, false, N_("%8 (%9) on %10 did not add %5 to the %4 list with %1 %2: %6, result %7. Time: %11. Policy file: %12. Run: %13.")},
    {1003, Action::kRemove, true, N_("%8 (%9) on %10 removed %5 from the %4 list with %1 %2: %6, result %7. Time: %11. Policy file: %12. Run: %13.")},
    {1004, Action::kRemove, false, N_("%8 (%9) on %10 did not remove %5 from the %4 list with %1 %2: %6, result %7. Time: %11. Policy file: %12. Run: %13.")},
    {1005, Action::kRekey, true, N_("%8 (%9) on %10 changed the authorization code of %5 in the %4 list with %1 %2: %6, result %7. Time: %11. Policy file: %12. Run: %13.")},
    {1006, Action::kRekey, false, N_("%8 (%9) on %10 did not change the authorization code of %5 in the %4 list with %1 %2: %6, result %7. Time: %11. Policy file: %12. Run: %13.")},
};
// clang-format on

// The event's full ID, with the severity bits of its message: the ID that
// ReportEventW and FormatMessageW take.
constexpr uint32_t FullEventId(const AuditEvent& event) {
  return event.id | (event.done ? 0x40000000u : 0x80000000u);
}

// The event of a record of `action` that was, or was not, done.
constexpr const AuditEvent& EventOf(Action action, bool done) {
  for (const AuditEvent& event : kAuditEvents) {
    if (event.action == action && event.done == done) return event;
  }
  return kAuditEvents[0];  // every action has both: the table holds them
}

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_AUDIT_EVENTS_H
