#include "tools/kelvanectl/desired_state.h"

#include <ctype.h>
#include <errno.h>
#include <string.h>
#include <toml++/toml.h>

#include <filesystem>
#include <fstream>

namespace kelvane::ctl {
namespace {

namespace fs = std::filesystem;
using frontend::ListKind;

constexpr char kListsAre[] =
    "the lists are [[object]], [[process]] and [[exempt]], and [prune] names the labels that "
    "prune them";

// The list a key stands for: "object" and the others.
bool ListNamed(std::string_view key, ListKind* list) {
  for (ListKind each : frontend::kLists) {
    if (key == frontend::NamesOf(each).key) {
      *list = each;
      return true;
    }
  }
  return false;
}

std::string Where(const std::string& file, const toml::node& node) {
  return file + ":" + std::to_string(node.source().begin.line);
}

Failure Wrong(const std::string& where, const std::string& what) {
  return {kExitData, where + ": " + what};
}

// "an object entry", "a process entry".
std::string EntryOf(const std::string& key) {
  return (key[0] == 'e' || key[0] == 'o' ? "an " : "a ") + key + " entry";
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Whether `path` is absolute, as a Windows path ("C:\data", "\\server\share")
// or a POSIX one ("/srv/data"): a policy is read on machines whose current
// folder it cannot know.
bool IsAbsolute(const std::string& path) {
  const bool drive = path.size() >= 3 && isalpha(static_cast<unsigned char>(path[0])) &&
                     path[1] == ':' && IsSeparator(path[2]);
  return drive || path.compare(0, 2, "\\\\") == 0 || (!path.empty() && path[0] == '/');
}

// `path` without the separators it ends in, but for a root ("/", "C:\").
std::string WithoutTrailingSeparators(std::string path) {
  const size_t root = path.size() >= 3 && path[1] == ':' ? 3 : 1;
  while (path.size() > root && IsSeparator(path.back())) path.pop_back();
  return path;
}

// A label stands for a code in LABEL=CODE lines: not empty, no '=', no
// control character, no space at either end.
bool IsLabel(const std::string& label) {
  for (char c : label) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '=') return false;
  }
  return !label.empty() && label.front() != ' ' && label.back() != ' ';
}

// The path and the label of an entry of `key`.
Failure TakeFields(const toml::table& table, const std::string& key, bool coded,
                   const std::string& where, std::string* path, std::string* label) {
  for (const auto& [name, value] : table) {
    if (name != "path" && !(coded && name == "code")) {
      return Wrong(where, EntryOf(key) + " takes no " + std::string(name.str()) +
                              (coded ? ": its keys are path and code" : ": its key is path"));
    }
  }
  const std::optional<std::string> text = table["path"].value<std::string>();
  if (!text) return Wrong(where, EntryOf(key) + " needs a path, as a string");
  if (!IsAbsolute(*text)) {
    return Wrong(where, "the path " + *text + " is relative: a policy names absolute paths");
  }
  *path = WithoutTrailingSeparators(*text);
  if (!coded) return {};
  const std::optional<std::string> code = table["code"].value<std::string>();
  if (!code || !IsLabel(*code)) {
    return Wrong(where, EntryOf(key) +
                            " needs code, the label of its code: a string without '=', "
                            "control characters or spaces at its ends");
  }
  *label = *code;
  return {};
}

// One entry of the table array of `list`.
Failure TakeEntry(ListKind list, const toml::node& node, const std::string& file,
                  DesiredState* state) {
  const std::string where = Where(file, node);
  const std::string key = frontend::NamesOf(list).key;
  const toml::table* table = node.as_table();
  if (table == nullptr) return Wrong(where, key + " entries are tables: [[" + key + "]]");
  DesiredEntry entry{list, "", "", where};
  if (Failure failure =
          TakeFields(*table, key, list != ListKind::kNoCtrl, where, &entry.path, &entry.label)) {
    return failure;
  }
  for (const DesiredEntry& other : state->entries) {
    if (other.path != entry.path) continue;
    if (other.list == list) {
      return Wrong(where, entry.path + " stands in [[" + key + "]] already, at " + other.origin);
    }
    const bool contradicts = (other.list == ListKind::kNoCtrl) != (list == ListKind::kNoCtrl) &&
                             (other.list == ListKind::kObject || list == ListKind::kObject);
    if (contradicts) {
      state->warnings.push_back(where + ": " + entry.path +
                                " is both a controlled object and a non-controlled directory "
                                "(" +
                                other.origin + ")");
    }
  }
  state->entries.push_back(std::move(entry));
  return {};
}

// [prune]: object = LABEL, process = LABEL.
Failure TakePruneLabels(const toml::node& node, const std::string& file, DesiredState* state) {
  const toml::table* table = node.as_table();
  if (table == nullptr) return Wrong(Where(file, node), "prune is a table: [prune]");
  for (const auto& [name, value] : *table) {
    ListKind list = ListKind::kNoCtrl;
    const std::optional<std::string> label = value.value<std::string>();
    if (!ListNamed(name.str(), &list) || list == ListKind::kNoCtrl) {
      return Wrong(Where(file, value), "[prune] takes no " + std::string(name.str()) +
                                           ": it names the labels of object and process");
    }
    if (!label || !IsLabel(*label)) {
      return Wrong(Where(file, value), "[prune] " + std::string(name.str()) +
                                           " is the label whose code prunes that list, a string");
    }
    state->pruneLabels[list] = *label;
  }
  return {};
}

Failure CheckKeys(const toml::table& document, const std::string& file) {
  for (const auto& [key, node] : document) {
    const std::string name(key.str());
    ListKind list = ListKind::kObject;
    if (name == "prune") continue;
    if (!ListNamed(name, &list)) {
      return Wrong(Where(file, node), "no list " + name + ": " + kListsAre);
    }
    if (node.as_array() == nullptr) {
      return Wrong(Where(file, node),
                   "[" + name + "] is one table: each entry of the list is [[" + name + "]]");
    }
  }
  return {};
}

}  // namespace

Failure ParseDesiredState(const std::string& text, const std::string& file, DesiredState* state) {
  toml::table document;
  try {
    document = toml::parse(text, file);
  } catch (const toml::parse_error& error) {
    return {kExitData, file + ":" + std::to_string(error.source().begin.line) + ": " +
                           std::string(error.description())};
  }
  if (Failure failure = CheckKeys(document, file)) return failure;
  if (const toml::node* prune = document.get("prune")) {
    if (Failure failure = TakePruneLabels(*prune, file, state)) return failure;
  }
  // In the order of the lists, each in the order of the file.
  for (ListKind list : frontend::kLists) {
    const toml::array* array = document[frontend::NamesOf(list).key].as_array();
    for (size_t i = 0; array != nullptr && i < array->size(); ++i) {
      if (Failure failure = TakeEntry(list, *array->get(i), file, state)) return failure;
    }
  }
  return {};
}

Failure ReadDesiredState(const std::string& file, DesiredState* state) {
  std::error_code error;
  const fs::file_status status = fs::status(fs::u8path(file), error);
  if (error) return {kExitNoInput, "cannot read " + file + ": " + error.message()};
  if (status.type() == fs::file_type::directory) {
    return {kExitNoInput, "cannot read " + file + ": it is a folder, not a policy file"};
  }
  if (status.type() != fs::file_type::regular) {
    return {kExitNoInput, "cannot read " + file + ": it is no regular file"};
  }
  std::ifstream stream(fs::u8path(file), std::ios::binary);
  std::string text(kMaxPolicyBytes + 1, '\0');
  stream.read(&text[0], static_cast<std::streamsize>(text.size()));
  if (stream.bad() || (!stream && !stream.eof())) {
    return {kExitNoInput, "cannot read " + file + ": " + strerror(errno)};
  }
  text.resize(static_cast<size_t>(stream.gcount()));
  if (text.size() > kMaxPolicyBytes) {
    return {kExitData, file + " is larger than a policy may be (" +
                           std::to_string(kMaxPolicyBytes >> 20) + " MiB)"};
  }
  return ParseDesiredState(text, file, state);
}

}  // namespace kelvane::ctl
