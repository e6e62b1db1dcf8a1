/*
 * Reads a protected list from the library and renders lists and status as text or JSON. FetchList
 * turns the library's snapshot into a Listing of converted strings, and the functions after it
 * work on such results alone, without calling the library. The titles and keys of the lists come
 * from one table, shared by both forms of output.
 */
#include "tools/kelvanectl/listing.h"

#include "tools/kelvanectl/code_page.h"
#include "tools/kelvanectl/json.h"

namespace kelvanectl {
namespace {

struct ListNames {
  const char* title;  // "Controlled objects"
  const char* key;    // "object", as in the command
};

// The table is indexed by the value of the ListKind, so its rows must stay in the order of the
// enumerators.
const ListNames& NamesOf(ListKind list) {
  static const ListNames kNames[] = {
      {"Controlled objects", "object"},
      {"Trusted processes", "process"},
      {"Non-controlled directories", "exempt"},
  };
  return kNames[static_cast<int>(list)];
}

// Sets the order in which status shows the lists.
constexpr ListKind kLists[] = {ListKind::kObject, ListKind::kProcess, ListKind::kExempt};

}  // namespace

const char kNoListAnswer[] =
    "no answer from the driver, or the list file could not be written into the system directory";

// Takes a snapshot, copies its entries out one by one, and frees it. On a conversion failure the
// entries read so far remain in the listing, so the returned Failure has to be checked before they
// are used as the whole list.
Failure FetchList(const Api& api, ListKind list, Listing* listing) {
  char* snapshot = list == ListKind::kObject    ? api.AddGetFileList()
                   : list == ListKind::kProcess ? api.AddGetPAFileList()
                                                : api.AddGetNoCtrlFileList();
  listing->answered = snapshot != nullptr;
  // A Listing used before would otherwise keep its old entries in front of the new ones.
  listing->entries.clear();
  Failure failure;
  const int count = api.GetFileListSize(snapshot);
  // A failure ends the loop instead of returning from it, so that control still reaches
  // FreeFileList below.
  for (int index = 0; index < count && !failure; ++index) {
    if (std::optional<std::string> entry = FromCodePage(api.GetFileInFileList(snapshot, index))) {
      listing->entries.push_back(std::move(*entry));
    } else {
      failure = {kExitSoftware, "cannot convert the list: this system lacks " + CodePageName()};
    }
  }
  api.FreeFileList(snapshot);
  return failure;
}

std::string ListText(ListKind list, const Listing& listing) {
  const std::string title = NamesOf(list).title;
  if (listing.entries.empty()) return title + ": none\n";
  std::string text = title + " (" + std::to_string(listing.entries.size()) + "):\n";
  for (const std::string& entry : listing.entries) text += "  " + entry + "\n";
  return text;
}

// An unanswered list and an empty one both have count 0 and an empty array here; only status and
// message tell them apart.
std::string ListJson(const Command& command, const Listing& listing) {
  Json json;
  json.BeginObject();
  json.StringField("command", command.name);
  json.StringField("status", listing.answered ? "listed" : "unreachable");
  json.StringField("message", listing.answered ? "the driver answered" : kNoListAnswer);
  json.NumberField("count", static_cast<long long>(listing.entries.size()));
  // A key must be followed by exactly one value, here the whole array; the strings inside it get
  // their commas from the writer.
  json.Key("entries").BeginArray();
  for (const std::string& entry : listing.entries) json.String(entry);
  json.EndArray().EndObject();
  return json.text();
}

std::string StatusText(const DriverStatus& status) {
  std::string text;
  if (status.answered) {
    text = "The driver answers.\n";
    for (ListKind list : kLists) {
      const std::string title = NamesOf(list).title;
      text += "  " + title + ": " + std::to_string(status.counts[static_cast<int>(list)]) + "\n";
    }
  } else {
    text = "The driver does not answer: " + std::string(kNoListAnswer) + ".\n";
  }
  return text + "Library: " + status.library + "\n";
}

std::string StatusJson(const DriverStatus& status) {
  Json json;
  json.BeginObject();
  json.StringField("command", "status");
  json.StringField("status", status.answered ? "answering" : "unreachable");
  json.StringField("message", status.answered ? "the driver answered" : kNoListAnswer);
  json.StringField("library", status.library);
  // The key is written before the branch, so each side has to supply one value: an object with a
  // number per list, or null when there are no counts to show.
  json.Key("counts");
  if (status.answered) {
    json.BeginObject();
    for (ListKind list : kLists) {
      json.NumberField(NamesOf(list).key,
                       static_cast<long long>(status.counts[static_cast<int>(list)]));
    }
    json.EndObject();
  } else {
    json.Null();
  }
  json.EndObject();
  return json.text();
}

}  // namespace kelvanectl
