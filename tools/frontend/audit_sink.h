// Where the audit records go on each system, and who writes them.
#ifndef KELVANE_FRONTEND_AUDIT_SINK_H
#define KELVANE_FRONTEND_AUDIT_SINK_H

#include <string>

#include "tools/frontend/audit_record.h"

namespace kelvane::frontend {

struct Identity {
  std::string user;
  std::string userId;
  std::string loginId;
  std::string host;
};
// The user the process runs as, and the machine.
Identity WhoAmI();

// The time now, ISO 8601 in UTC, to the second.
std::string AuditTime();

// A fresh run id: 32 hex digits.
std::string NewRunId();

// Writes the record: false when the system's log did not take it.
bool WriteAuditRecord(const AuditRecord& record);

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_AUDIT_SINK_H
