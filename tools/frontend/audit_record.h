// The audit trail of the front ends: one record for each request that
// changes a list (add, remove, re-key), written once its outcome is known,
// to the system's log (the journal or syslog on Linux, the Application
// event log on Windows). A record holds when, who (user name and uid or
// SID), where (host), which tool and version, what (action, list, path as
// the tools show it), how it ended (the outcome's word and the library's
// result) and, for apply, the policy file and the run's id. Never a code,
// a digest or a key: none reaches this module.
//
// A tool keeps an AuditTrail for as long as it sends: SendRequest records
// each request it sends through it. A change whose record cannot be written
// still happens; the trail tells the tool once, so that the tool says so.
#ifndef KELVANE_FRONTEND_AUDIT_RECORD_H
#define KELVANE_FRONTEND_AUDIT_RECORD_H

#include <stddef.h>

#include <functional>
#include <string>
#include <string_view>

#include "tools/frontend/requests.h"
#include "tools/frontend/shared_once.h"

namespace kelvane::frontend {

struct AuditRecord {
  std::string time;  // ISO 8601, UTC: 2027-01-04T12:30:05Z
  std::string user;  // the user's name
  std::string userId;  // the uid on Linux, the SID on Windows
  std::string loginId;  // Linux: the uid the user logged in with, when the system keeps it
  std::string host;
  std::string tool;
  std::string version;
  Request request{};
  std::string path;  // as the tools show it (ShownText)
  std::string outcome;  // the outcome's word: "removed", "wrong-code"
  bool done = false;    // the outcome is the one asked for
  int result = 0;       // the library's result
  std::string policy;   // apply: the policy file, else empty
  std::string runId;    // apply: shared by the records of one run, else empty
};

// The word of a record's list, as its field holds it: "object", "process",
// "exempt" (its action's is ActionWord).
const char* ListWord(ListKind list);

// The record as one line a person reads, in the user's language.
std::string AuditMessage(const AuditRecord& record);

class AuditTrail {
 public:
  // Records for `tool` at `version`; `onFailure` runs once, at the first
  // record that could not be written. The trail is the process's until it
  // is destroyed: one at a time.
  AuditTrail(std::string tool, std::string version, std::function<void()> onFailure);
  ~AuditTrail();
  AuditTrail(const AuditTrail&) = delete;
  AuditTrail& operator=(const AuditTrail&) = delete;

  // The records from now on come from a run of apply on `policy`: a fresh
  // run id is drawn for them.
  void StartRun(std::string policy);
  const std::string& runId() const { return runId_; }

  // Records `request`'s outcome for `path` (as shown).
  void Record(Request request, const std::string& path, const std::string& outcome, bool done,
              int result);

 private:
  std::string tool_;
  std::string version_;
  std::function<void()> onFailure_;
  SharedOnce failed_;  // told once, however many workers send
  std::string policy_;
  std::string runId_;
};

// The process's trail; null when no tool keeps one (a test of the core).
AuditTrail* CurrentTrail();
// StartRun on the process's trail, when there is one.
void StartAuditRun(std::string policy);

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_AUDIT_RECORD_H
