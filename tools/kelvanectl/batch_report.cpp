#include "tools/kelvanectl/batch_report.h"

#include <stdio.h>

#include "tools/kelvanectl/json.h"
#include "tools/kelvanectl/terminal.h"

namespace kelvanectl {
namespace {

struct StopText {
  const char* word;    // for --json; null when the batch went through
  const char* reason;  // for the summary
};

const StopText& TextOf(Stop stop) {
  static const StopText kTexts[] = {
      {nullptr, ""},
      {"failure", "stopped at the first failure; --keep-going goes on"},
      {"unreachable", "stopped: the driver does not answer"},
      {"interrupted", "interrupted"},
  };
  return kTexts[static_cast<int>(stop)];
}

std::string Paths(size_t count) {
  return std::to_string(count) + (count == 1 ? " path" : " paths");
}

}  // namespace

std::string ItemLine(size_t index, size_t total, const ItemResult& result) {
  const std::string count =
      total > 1 ? "[" + std::to_string(index + 1) + "/" + std::to_string(total) + "] " : "";
  return count + result.item->shown + ": " + result.sent.outcome.message;
}

std::string SummaryLine(const BatchResult& batch) {
  const size_t processed = batch.results.size();
  std::string line = "Processed " + (processed == batch.total
                                         ? Paths(processed)
                                         : std::to_string(processed) + " of " + Paths(batch.total));
  line +=
      ": " + std::to_string(batch.Done()) + " done, " + std::to_string(batch.Failed()) + " failed";
  if (processed < batch.total) {
    line += ", " + std::to_string(batch.total - processed) + " not processed (" +
            TextOf(batch.stop).reason + ")";
  }
  return line;
}

std::string BatchJson(const Command& command, const BatchResult& batch) {
  Json json;
  json.BeginObject().StringField("command", command.name).Key("results").BeginArray();
  for (const ItemResult& result : batch.results) {
    json.BeginObject();
    json.StringField("path", result.item->shown);
    json.StringField("status", WordOf(result.sent.outcome.status));
    json.NumberField("result", result.sent.result);
    json.StringField("message", result.sent.outcome.message);
    json.EndObject();
  }
  json.EndArray().Key("summary").BeginObject();
  json.NumberField("total", static_cast<long long>(batch.total));
  json.NumberField("processed", static_cast<long long>(batch.results.size()));
  json.NumberField("done", static_cast<long long>(batch.Done()));
  json.NumberField("failed", static_cast<long long>(batch.Failed()));
  json.Key("stopped");
  if (const char* word = TextOf(batch.stop).word) {
    json.String(word);
  } else {
    json.Null();
  }
  json.EndObject().EndObject();
  return json.text();
}

BatchReport::BatchReport(const Command& command, size_t total, bool json)
    : command_(command),
      total_(total),
      json_(json),
      bar_(total, total > 1 && terminal::IsTerminal(stderr)) {}

void BatchReport::Started() { bar_.Show(0); }

void BatchReport::Reported(size_t index, const ItemResult& result) {
  bar_.Clear();
  const std::string line = ItemLine(index, total_, result) + "\n";
  if (!json_) {
    fputs(line.c_str(), stdout);
    fflush(stdout);
  } else if (total_ > 1 && !terminal::IsTerminal(stderr)) {
    fputs(line.c_str(), stderr);
  }
  bar_.Show(index + 1);
}

void BatchReport::Finished(const BatchResult& batch) {
  bar_.Clear();
  if (json_) {
    puts(BatchJson(command_, batch).c_str());
  } else if (total_ > 1) {
    puts(SummaryLine(batch).c_str());
  }
}

}  // namespace kelvanectl
