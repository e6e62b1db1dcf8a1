#include "tools/kelvanectl/saved_plan.h"

#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "crypto/md5.h"
#include "tools/frontend/paths.h"
#include "tools/frontend/translation.h"
#include "tools/kelvanectl/apply_report.h"
#include "tools/kelvanectl/apply_send.h"
#include "tools/kelvanectl/failure_report.h"
#include "tools/kelvanectl/json.h"
#include "tools/kelvanectl/output.h"
#include "tools/kelvanectl/whole_file.h"

namespace kelvane::ctl {
namespace {

namespace fs = std::filesystem;

// A plan names at most the three lists' entries and the policy's.
constexpr size_t kMaxPlanBytes = 8 * 1024 * 1024;

const char* const kStepWords[] = {"add", "unchanged", "drift", "prune", "rekey", "readmit"};

// MD5 tells a changed file or list from the one the plan saw: the plan
// guards against change, not against its own reader, who holds it whole.
class Digest {
 public:
  Digest() { Md5Init(&context_); }
  void Add(std::string_view bytes) {
    Md5Update(&context_, bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  std::string Hex() {
    uint8_t digest[kMd5DigestLength];
    Md5Final(digest, &context_);
    return ctl::Hex({reinterpret_cast<const char*>(digest), sizeof digest});
  }

 private:
  Md5Context context_;
};

bool ListNamed(const std::string& key, ListKind* list) {
  for (ListKind each : frontend::kLists) {
    if (key == frontend::NamesOf(each).key) {
      *list = each;
      return true;
    }
  }
  return false;
}

Json ToJson(const SavedPlan& plan) {
  Json lists = Json::object();
  for (ListKind list : frontend::kLists) {
    const ListState& state = plan.lists[static_cast<int>(list)];
    lists[frontend::NamesOf(list).key] = {{"entries", state.entries}, {"md5", state.digest}};
  }
  Json steps = Json::array();
  for (const PlannedEntry& step : plan.steps) {
    steps.push_back({{"list", frontend::NamesOf(step.list).key},
                     {"path", step.path.shown},
                     {"bytes", Hex(step.path.encoded)},
                     {"label", step.label},
                     {"step", kStepWords[static_cast<int>(step.step)]}});
  }
  return {{"kelvanectl_plan", kPlanFileVersion},
          {"policy", {{"file", plan.policy}, {"md5", plan.policyDigest}}},
          {"options",
           {{"prune", plan.prune},
            {"force", plan.force},
            {"rotate", plan.rotate.empty() ? Json(nullptr) : Json(plan.rotate)}}},
          {"lists", lists},
          {"steps", steps}};
}

// The plan of `json`; false when any part is missing or of a wrong kind.
bool FromJson(const Json& json, SavedPlan* plan) {
  const Json& policy = json.at("policy");
  const Json& options = json.at("options");
  plan->policy = policy.at("file").get<std::string>();
  plan->policyDigest = policy.at("md5").get<std::string>();
  plan->prune = options.at("prune").get<bool>();
  plan->force = options.at("force").get<bool>();
  plan->rotate = options.at("rotate").is_null() ? "" : options.at("rotate").get<std::string>();
  for (ListKind list : frontend::kLists) {
    const Json& state = json.at("lists").at(frontend::NamesOf(list).key);
    plan->lists[static_cast<int>(list)] = {state.at("entries").get<size_t>(),
                                           state.at("md5").get<std::string>()};
  }
  for (const Json& step : json.at("steps")) {
    PlannedEntry entry{ListKind::kObjects,
                       {step.at("path").get<std::string>(), ""},
                       step.at("label").get<std::string>(),
                       Step::kAdd};
    const std::string word = step.at("step").get<std::string>();
    const auto known = std::find(std::begin(kStepWords), std::end(kStepWords), word);
    if (!ListNamed(step.at("list").get<std::string>(), &entry.list) ||
        known == std::end(kStepWords) ||
        !FromHex(step.at("bytes").get<std::string>(), &entry.path.encoded)) {
      return false;
    }
    entry.step = static_cast<Step>(known - std::begin(kStepWords));
    // The path a reviewer reads is the one sent.
    if (frontend::PathText(entry.path.encoded) != entry.path.shown) {
      return false;
    }
    // A step that sends takes the code of its label; an exempt directory none.
    if (Sends(entry.step) && entry.label.empty() != (entry.list == ListKind::kNoCtrl)) {
      return false;
    }
    plan->steps.push_back(std::move(entry));
  }
  return true;
}

Failure Stale(const frontend::Message& why) {
  return {kExitStalePlan,
          Say("the saved plan is stale: %s; make a new one (apply --dry-run --plan-out): nothing "
              "was sent",
              why)};
}

}  // namespace

ListState StateOf(const frontend::Listing& listing) {
  std::vector<std::string> entries = listing.entries;
  std::sort(entries.begin(), entries.end());
  Digest digest;
  for (const std::string& entry : entries) digest.Add({entry.c_str(), entry.size() + 1});
  return {entries.size(), digest.Hex()};
}

std::string FileDigest(const std::string& file) {
  std::ifstream stream(fs::u8path(file), std::ios::binary);
  if (!stream) return "";
  Digest digest;
  char block[4096];
  while (stream.read(block, sizeof block) || stream.gcount() > 0) {
    digest.Add({block, static_cast<size_t>(stream.gcount())});
  }
  return stream.bad() ? "" : digest.Hex();
}

SavedPlan SavePlan(const Invocation& invocation, const std::string& file, const std::string& digest,
                   const frontend::Listing (&lists)[3], const std::vector<PlannedEntry>& plan) {
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::u8path(file), error);
  SavedPlan saved{error ? file : absolute.u8string(),
                  digest,
                  invocation.prune,
                  invocation.force,
                  invocation.rotate,
                  {},
                  plan};
  for (ListKind list : frontend::kLists) {
    saved.lists[static_cast<int>(list)] = StateOf(lists[static_cast<int>(list)]);
  }
  return saved;
}

Failure CheckStepCodes(const std::vector<PlannedEntry>& plan, const LabelCodes& codes) {
  for (const PlannedEntry& step : plan) {
    if (Sends(step.step) && !step.label.empty() && codes.count(step.label) == 0) {
      return {kExitData, Say("no code given for the label %s: nothing was sent", step.label)};
    }
  }
  return {};
}

Failure WritePlanFile(const std::string& file, const SavedPlan& plan) {
  const std::error_code error =
      WriteWholeFile(file, ToJson(plan).dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
  if (error) {
    return {kExitCantCreate,
            Say("cannot write the plan to %s: %s", file, frontend::ErrorText(error))};
  }
  return {};
}

Failure ReadPlanFile(const std::string& file, SavedPlan* plan) {
  std::ifstream stream(fs::u8path(file), std::ios::binary);
  if (!stream) return {kExitNoInput, Say("cannot read the plan %s", file)};
  std::string text(kMaxPlanBytes + 1, '\0');
  stream.read(&text[0], static_cast<std::streamsize>(text.size()));
  if (stream.bad()) return {kExitNoInput, Say("cannot read the plan %s", file)};
  text.resize(static_cast<size_t>(stream.gcount()));
  const Json json = Json::parse(text, nullptr, false);
  const bool versioned = json.is_object() && json.contains("kelvanectl_plan");
  if (versioned && json["kelvanectl_plan"] != kPlanFileVersion) {
    return {kExitData, Say("%s is a plan of another version of kelvanectl: make a new one", file)};
  }
  bool read = false;
  if (versioned && text.size() <= kMaxPlanBytes) {
    try {
      read = FromJson(json, plan);
    } catch (const Json::exception&) {
      read = false;
    }
  }
  if (!read) return {kExitData, Say("%s is no saved plan of kelvanectl apply", file)};
  return {};
}

Failure CheckPolicyCurrent(const SavedPlan& plan) {
  if (FileDigest(plan.policy) == plan.policyDigest) return {};
  return Stale(Say("the policy %s changed since", plan.policy));
}

Failure CheckPlanCurrent(const SavedPlan& plan, const frontend::Listing (&lists)[3]) {
  for (ListKind list : frontend::kLists) {
    const ListState now = StateOf(lists[static_cast<int>(list)]);
    const ListState& then = plan.lists[static_cast<int>(list)];
    if (now.entries != then.entries || now.digest != then.digest) {
      // TRANSLATORS: %s is the list's key: object, process or exempt.
      return Stale(Say("the %s list changed since", frontend::NamesOf(list).key));
    }
  }
  return {};
}

Invocation WithPlanOptions(const Invocation& invocation, const SavedPlan& plan) {
  Invocation planned = invocation;
  planned.prune = plan.prune;
  planned.force = plan.force;
  planned.rotate = plan.rotate;
  return planned;
}

int RunShowPlan(const Invocation& invocation) {
  SavedPlan plan;
  if (Failure failure = ReadPlanFile(invocation.paths[0], &plan))
    return ReportFailure(invocation, failure);
  Invocation shown = WithPlanOptions(invocation, plan);
  shown.dryRun = true;
  if (!invocation.json && !invocation.quiet) {
    Print(stdout, "%s\n",
          frontend::Format(frontend::Tr("Saved plan %s, of the policy %s:"),
                           invocation.paths[0].c_str(), plan.policy.c_str())
              .c_str());
  }
  ReportApply(shown, plan.policy, plan.steps, SentPlan());
  return kExitDone;
}

}  // namespace kelvane::ctl
