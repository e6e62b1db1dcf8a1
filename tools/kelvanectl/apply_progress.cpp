#include "tools/kelvanectl/apply_progress.h"

#include <stdio.h>

#include "tools/frontend/outcome.h"
#include "tools/kelvanectl/json.h"
#include "tools/kelvanectl/output.h"
#include "tools/kelvanectl/terminal.h"

namespace kelvane::ctl {
namespace {

bool ShowsBar(const Invocation& invocation) {
  if (invocation.quiet || invocation.progress == "none" || invocation.progress == "json") {
    return false;
  }
  return invocation.progress == "bar" || terminal::IsTerminal(stderr);
}

}  // namespace

bool IsProgressForm(const std::string& form) {
  return form.empty() || form == "bar" || form == "json" || form == "none";
}

ApplyProgress::ApplyProgress(const Invocation& invocation, size_t total)
    : lines_(invocation.progress == "json"), total_(total), line_(ShowsBar(invocation)) {}

void ApplyProgress::Started() {
  if (total_ > 1) line_.Show(FormatBar(0, total_, EstimateLeft(0, total_, {})));
}

void ApplyProgress::Sent(size_t done, const PlannedEntry& entry,
                         const frontend::ItemResult& result) {
  const std::chrono::seconds left = EstimateLeft(done, total_, Clock::now() - start_);
  if (lines_) {
    Write(stderr,
          Dump({{"progress", WithPath({{"done", done},
                                       {"total", total_},
                                       {"list", frontend::NamesOf(entry.list).key},
                                       {"path", entry.path.shown},
                                       {"status", frontend::WordOf(result.sent.outcome.status)},
                                       {"left_seconds", left.count()}},
                                      entry.path)}}) +
              "\n",
          Form::kJson);
    fflush(stderr);
  }
  if (total_ > 1) line_.Show(FormatBar(done, total_, left));
}

}  // namespace kelvane::ctl
