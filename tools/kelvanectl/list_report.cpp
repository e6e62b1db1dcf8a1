#include "tools/kelvanectl/list_report.h"

#include <algorithm>

#include "tools/frontend/paths.h"
#include "tools/frontend/translation.h"
#include "tools/kelvanectl/commands.h"
#include "tools/kelvanectl/json.h"

namespace kelvane::ctl {

using frontend::Format;
using frontend::NamesOf;
using frontend::Tr;

// The extern declaration in the header gives this const array external linkage; without it the
// name would be local to this file.
const char kNoListAnswer[] = N_(
    "no answer from the driver, or the list file could not be written into the system directory");

namespace {

struct StateText {
  const char* word;
  const char* message;
};

// By DriverState.
constexpr StateText kStateTexts[] = {
    {"serving", N_("the driver answered")},
    {"not-answering", kNoListAnswer},
    {"absent", N_("no driver serves the device")},
    {"export-blocked", N_("the library could write no list file into the system directory")},
};

// The enumerator's value is the index, so a state added or moved in DriverState needs the same
// change in kStateTexts.
const StateText& TextOf(DriverState state) { return kStateTexts[static_cast<int>(state)]; }

}  // namespace

std::string ListText(ListKind list, const ShownList& shown) {
  if (!shown.answered) return "";
  const char* title = Tr(NamesOf(list).title);
  if (shown.entries.empty()) return Format(Tr("%s: none\n"), title);
  std::string text = Format(Tr("%s (%zu):\n"), title, shown.entries.size());
  for (const std::string& entry : shown.entries) text += "  " + frontend::ShownPath(entry) + "\n";
  return text;
}

std::string ListJson(ListKind list, const ShownList& shown) {
  const bool blocked = !shown.answered && !shown.blocked.empty();
  const StateText& failed =
      TextOf(blocked ? DriverState::kExportBlocked : DriverState::kNotAnswering);
  Json json = {{"command", NameOf(list)},
               {"status", shown.answered ? "listed"
                          : blocked      ? failed.word
                                         : "unreachable"},
               {"message", shown.answered ? N_("the driver answered") : failed.message}};
  if (shown.answered) {
    json["count"] = shown.entries.size();
    json["entries"] = Json::array();
    Json hex = Json::array();
    for (const std::string& entry : shown.entries) {
      json["entries"].push_back(frontend::PathText(entry));
      hex.push_back(PathHex(entry));
    }
    // Beside the entries when any is no text: its bytes, the others null.
    if (std::any_of(hex.begin(), hex.end(), [](const Json& each) { return !each.is_null(); })) {
      json["entries_hex"] = hex;
    }
  } else {
    json["count"] = nullptr;
    json["entries"] = nullptr;
  }
  return Dump(json);
}

const char* WordOf(DriverState state) { return TextOf(state).word; }

std::string StatusText(const DriverStatus& status) {
  const StateText& state = TextOf(status.state);
  std::string text = std::string(state.word) + ": " + Tr(state.message) + "\n";
  // In other states the counts may be just their initial zeros, which would read as three empty
  // lists.
  if (status.state == DriverState::kServing) {
    for (ListKind list : frontend::kLists) {
      text +=
          Format(Tr("  %s: %zu\n"), Tr(NamesOf(list).title), status.counts[static_cast<int>(list)]);
    }
  }
  return text + Format(Tr("Library: %s\n"), status.library.c_str());
}

std::string StatusJson(const DriverStatus& status) {
  const StateText& state = TextOf(status.state);
  Json json = {{"command", "status"},
               {"status", state.word},
               {"message", state.message},
               {"library", status.library},
               {"counts", nullptr}};
  if (status.state == DriverState::kServing) {
    for (ListKind list : frontend::kLists) {
      // Indexing the null value by key turns it into an object on the first pass; when the driver
      // is not serving, counts stays null.
      json["counts"][NamesOf(list).key] = status.counts[static_cast<int>(list)];
    }
  }
  return Dump(json);
}

}  // namespace kelvane::ctl
