#include "tools/kelvanectl/batch_report.h"

#include <stdio.h>

#include "base/text/shown_text.h"
#include "tools/frontend/translation.h"
#include "tools/kelvanectl/json.h"
#include "tools/kelvanectl/output.h"
#include "tools/kelvanectl/terminal.h"

namespace kelvane::ctl {

using frontend::BatchResult;
using frontend::Format;
using frontend::ItemResult;
using frontend::Stop;
using frontend::Tr;
using frontend::TrPlural;

namespace {

struct StopText {
  const char* word;    // for --json; null when the batch went through
  const char* reason;  // for the summary
};

// Rows are picked by the value of `stop`, so they must stay in the order of the Stop enumerators,
// with a row for each. The reasons are only marked for translation here; SummaryLine translates
// them when it builds its text.
const StopText& TextOf(Stop stop) {
  static const StopText kTexts[] = {
      {nullptr, ""},
      {"failure", N_("stopped at the first failure; --keep-going goes on")},
      {"unreachable", N_("stopped: the driver does not answer")},
      {"interrupted", N_("interrupted")},
  };
  return kTexts[static_cast<int>(stop)];
}

}  // namespace

const char kWaitingLine[] = N_("Waiting for the driver's verdict (about a second)...");

std::string ItemLine(size_t index, size_t total, const ItemResult& result) {
  const std::string count =
      total > 1 ? "[" + std::to_string(index + 1) + "/" + std::to_string(total) + "] " : "";
  return count + frontend::ShownPath(result.item->encoded) + ": " + result.sent.outcome.shown;
}

std::string SummaryLine(const BatchResult& batch) {
  const size_t processed = batch.results.size();
  // The plural follows the number that stands next to the noun: 1 of 5 sent gives "Processed 1 of
  // 5 paths", by the total.
  std::string line =
      processed == batch.total
          ? Format(TrPlural("Processed %zu path", "Processed %zu paths", processed), processed)
          : Format(TrPlural("Processed %zu of %zu path", "Processed %zu of %zu paths", batch.total),
                   processed, batch.total);
  line += Format(Tr(": %zu done, %zu failed"), batch.Done(), batch.Failed());
  if (processed < batch.total) {
    line +=
        Format(Tr(", %zu not processed (%s)"), batch.total - processed, Tr(StopReason(batch.stop)));
  }
  return line;
}

const char* StopWord(Stop stop) { return TextOf(stop).word; }

const char* StopReason(Stop stop) { return TextOf(stop).reason; }

std::string BatchJson(const std::string& name, const BatchResult& batch) {
  Json results = Json::array();
  for (const ItemResult& result : batch.results) {
    results.push_back(WithPath({{"path", result.item->shown},
                                {"status", WordOf(result.sent.outcome.status)},
                                {"result", result.sent.result},
                                {"message", result.sent.outcome.message}},
                               *result.item));
  }
  const char* stopped = StopWord(batch.stop);
  return Dump({{"command", name},
               {"results", results},
               {"summary",
                {{"total", batch.total},
                 {"processed", batch.results.size()},
                 {"done", batch.Done()},
                 {"failed", batch.Failed()},
                 {"stopped", stopped != nullptr ? Json(stopped) : Json(nullptr)}}}});
}

// `line_` reads `terminal_`, so `terminal_` must stay declared before it: members are initialized
// in the order of their declaration.
BatchReport::BatchReport(std::string name, size_t total, ReportStyle style)
    : name_(std::move(name)),
      total_(total),
      style_(style),
      terminal_(terminal::IsTerminal(stderr)),
      line_(terminal_ && !style.quiet) {}

void BatchReport::Started() {
  if (total_ > 1) line_.Show(FormatBar(0, total_, EstimateLeft(0, total_, {})));
}

void BatchReport::Sending(size_t) {
  if (total_ == 1) line_.Show(Tr(kWaitingLine));
}

void BatchReport::Reported(size_t index, const ItemResult& result) {
  line_.Clear();
  const std::string line = ItemLine(index, total_, result) + "\n";
  if (style_.quiet) {
    if (!IsDone(result.sent.outcome.status)) Print(stderr, "kelvanectl: %s", line.c_str());
  } else if (!style_.json) {
    Write(stdout, line);
    // Standard output may be buffered when it is a pipe; flushing lets a reader see each line as
    // its path is done.
    fflush(stdout);
  } else if (total_ > 1 && !terminal_) {
    Write(stderr, line);
  }
  if (total_ > 1) {
    line_.Show(
        FormatBar(index + 1, total_, EstimateLeft(index + 1, total_, Clock::now() - start_)));
  }
}

void BatchReport::Finished(const BatchResult& batch) {
  line_.Clear();
  // `json` is tested first, so the document is printed even with --quiet.
  if (style_.json) {
    Write(stdout, BatchJson(name_, batch) + "\n", Form::kJson);
  } else if (total_ > 1 && !style_.quiet) {
    Write(stdout, SummaryLine(batch) + "\n");
  }
}

}  // namespace kelvane::ctl
