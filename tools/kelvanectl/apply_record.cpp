#include "tools/kelvanectl/apply_record.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/frontend/tool_state.h"
#include "tools/kelvanectl/json.h"
#include "tools/kelvanectl/whole_file.h"

namespace kelvane::ctl {
namespace {

namespace fs = std::filesystem;

constexpr char kFile[] = "kelvanectl-apply.json";

std::optional<ApplyRun> RunOf(const Json& json, const char* mode) {
  if (!json.contains(mode)) return std::nullopt;
  const Json& run = json.at(mode);
  return ApplyRun{run.at("time").get<double>(),    run.at("exit").get<int>(),
                  run.at("changes").get<size_t>(), run.at("drift").get<size_t>(),
                  run.at("runs").get<uint64_t>(),  run.at("failures").get<uint64_t>()};
}

Json JsonOf(const ApplyRun& run) {
  return {{"time", run.time},   {"exit", run.exit}, {"changes", run.changes},
          {"drift", run.drift}, {"runs", run.runs}, {"failures", run.failures}};
}

}  // namespace

ApplyRecords ReadApplyRecords() {
  const std::string file = frontend::ToolStateFile(kFile);
  std::ifstream stream(fs::u8path(file), std::ios::binary);
  if (file.empty() || !stream) return {};
  std::ostringstream text;
  text << stream.rdbuf();
  const Json json = Json::parse(text.str(), nullptr, false);
  try {
    return {RunOf(json, "apply"), RunOf(json, "dry_run")};
  } catch (const Json::exception&) {
    return {};  // a damaged record is no record
  }
}

void RecordApply(bool dryRun, int exit, size_t changes, size_t drift) {
  const std::string file = frontend::ToolStateFile(kFile);
  if (file.empty()) return;
  ApplyRecords records = ReadApplyRecords();
  std::optional<ApplyRun>& kept = dryRun ? records.dryRun : records.apply;
  const ApplyRun before = kept.value_or(ApplyRun());
  kept = ApplyRun{
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(),
      exit,
      changes,
      drift,
      before.runs + 1,
      before.failures + (exit != 0 ? 1 : 0)};
  Json json = Json::object();
  if (records.apply) json["apply"] = JsonOf(*records.apply);
  if (records.dryRun) json["dry_run"] = JsonOf(*records.dryRun);
  WriteWholeFile(file, Dump(json) + "\n");
}

}  // namespace kelvane::ctl
