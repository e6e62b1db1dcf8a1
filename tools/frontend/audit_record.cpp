#include "tools/frontend/audit_record.h"

#include <utility>

#include "tools/frontend/audit_sink.h"
#include "tools/frontend/translation.h"

namespace kelvane::frontend {
namespace {

AuditTrail* current = nullptr;

}  // namespace

const char* ListWord(ListKind list) { return NamesOf(list).key; }

std::string AuditMessage(const AuditRecord& record) {
  // TRANSLATORS: an audit record: the tool, the action and the list as
  // their words stand in the command line ("remove", "object"), the path,
  // the user's name and id, the outcome's word and the library's result.
  return Format(Tr("%s: %s %s %s by %s (%s): %s, result %d"), record.tool.c_str(),
                ListWord(record.request.list), ActionWord(record.request.action),
                record.path.c_str(), record.user.c_str(), record.userId.c_str(),
                record.outcome.c_str(), record.result);
}

AuditTrail::AuditTrail(std::string tool, std::string version, std::function<void()> onFailure)
    : tool_(std::move(tool)), version_(std::move(version)), onFailure_(std::move(onFailure)) {
  current = this;
}

AuditTrail::~AuditTrail() {
  if (current == this) current = nullptr;
}

void AuditTrail::StartRun(std::string policy) {
  policy_ = std::move(policy);
  runId_ = NewRunId();
}

void AuditTrail::Record(Request request, const std::string& path, const std::string& outcome,
                        bool done, int result) {
  const Identity who = WhoAmI();
  const AuditRecord record{AuditTime(), who.user, who.userId, who.loginId, who.host,
                           tool_,       version_, request,    path,        outcome,
                           done,        result,   policy_,    runId_};
  if (WriteAuditRecord(record) || !failed_.First()) return;
  if (onFailure_) onFailure_();
}

AuditTrail* CurrentTrail() { return current; }

void StartAuditRun(std::string policy) {
  if (current != nullptr) current->StartRun(std::move(policy));
}

}  // namespace kelvane::frontend
