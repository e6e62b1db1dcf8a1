#include "tools/kelvanectl/desired_state.h"

#include <ctype.h>
#include <errno.h>
#include <string.h>
#include <toml++/toml.h>

#include <filesystem>
#include <fstream>

#include "base/text/read_shown.h"
#include "tools/frontend/paths.h"

namespace kelvane::ctl {
namespace {

namespace fs = std::filesystem;

// The list a key stands for: "object" and the others.
bool ListNamed(std::string_view key, ListKind* list) {
  // Leaves `*list` as it was when no key matches.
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

// A key's own place, "FILE:LINE:COLUMN": a table may run over many lines.
std::string WhereKey(const std::string& file, const toml::key& key) {
  return file + ":" + std::to_string(key.source().begin.line) + ":" +
         std::to_string(key.source().begin.column);
}

// Builds the message twice, in English and as shown to the user, with the same untranslated place
// in front of both.
Failure Wrong(const std::string& where, const frontend::Message& what) {
  return {kExitData, {where + ": " + what.english, where + ": " + what.shown}};
}

// "an object entry", "a process entry".
frontend::Message EntryOf(const std::string& key) {
  // The article is chosen by first letter and fits only the present keys: "an object entry", "a
  // process entry". A new list key starting with another vowel would need its own case.
  return {(key[0] == 'e' || key[0] == 'o' ? "an " : "a ") + key + " entry",
          frontend::Format(frontend::Tr("%s entry"), key.c_str())};
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Whether `path` is absolute, as a Windows path ("C:\data", "\\server\share")
// or a POSIX one ("/srv/data"): a policy is read on machines whose current
// folder it cannot know.
bool IsAbsolute(const std::string& path) {
  const bool drive = path.size() >= 3 && isalpha(static_cast<unsigned char>(path[0])) &&
                     path[1] == ':' && IsSeparator(path[2]);
  const bool unc = path.size() > 2 && path.compare(0, 2, "\\\\") == 0 && !IsSeparator(path[2]);
  return drive || unc || (!path.empty() && path[0] == '/');
}

// `path` without the separators it ends in, but for a root ("/", "C:\").
std::string WithoutTrailingSeparators(std::string path) {
  // The root keeps three characters with a drive and one without: "C:\data\" becomes "C:\data",
  // while "C:\" and "/" stay. TakeEntry compares paths as text, so without this "/srv" and "/srv/"
  // would pass as two entries.
  const size_t root = path.size() >= 3 && path[1] == ':' ? 3 : 1;
  while (path.size() > root && IsSeparator(path.back())) path.pop_back();
  return path;
}

// The path `text` names (ReadShown), as `*path`: without the separators it
// ends in, by the name that names it (NameOf). False when its quoted form
// does not read.
bool TakePath(const std::string& text, std::string* path) {
  std::vector<TextPiece> pieces;
  size_t at = 0;
  if (ReadShown(text, &pieces, &at) != ShownForm::kRead) return false;
  if (pieces.size() == 1 && !pieces[0].byte) {
    pieces[0].text = WithoutTrailingSeparators(pieces[0].text);
  } else if (!pieces.empty() && !pieces.back().byte) {
    // After a byte: no root to keep.
    std::string& last = pieces.back().text;
    while (!last.empty() && IsSeparator(last.back())) last.pop_back();
    if (last.empty()) pieces.pop_back();
  }
  *path = NameOf(pieces);
  return true;
}

// Whether the path `name` begins as an absolute path does.
bool NamesAbsolute(const std::string& name) {
  std::vector<TextPiece> pieces;
  size_t at = 0;
  ReadShown(name, &pieces, &at);
  return !pieces.empty() && !pieces[0].byte && IsAbsolute(pieces[0].text);
}

// A label stands for a code in LABEL=CODE lines: not empty, no '=', no
// control character, no space at either end.
bool IsLabel(const std::string& label) {
  for (char c : label) {
    // Without the cast, the bytes of a UTF-8 letter would be negative where char is signed, and
    // would be refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '=') return false;
  }
  return !label.empty() && label.front() != ' ' && label.back() != ' ';
}

// The path and the label of an entry of `key`. The label's key was once
// `code`, which invited a real code into the file: it is still read, with
// a warning that names its line and never its value.
Failure TakeFields(const toml::table& table, const std::string& key, bool coded,
                   const std::string& file, const std::string& where, std::string* path,
                   std::string* label, std::vector<std::string>* warnings) {
  const toml::key* oldKey = nullptr;
  for (const auto& [name, value] : table) {
    if (coded && name == "code") oldKey = &name;
    if (name != "path" && !(coded && (name == "label" || name == "code"))) {
      const std::string taken(name.str());
      return Wrong(WhereKey(file, name), coded ? Say("%s takes no %s: its keys are path and label",
                                                     EntryOf(key), frontend::Outside(taken))
                                               : Say("%s takes no %s: its key is path",
                                                     EntryOf(key), frontend::Outside(taken)));
    }
  }
  const std::optional<std::string> text = table["path"].value<std::string>();
  if (!text) return Wrong(where, Say("%s needs a path, as a string", EntryOf(key)));
  // Judged as it will be sent: "\\" (an empty UNC prefix) ends as "\".
  if (!TakePath(*text, path)) {
    return Wrong(where, Say("the path %s %s", ShownName(*text),
                            frontend::DescribePathCheck(frontend::PathCheck::kMalformed,
                                                        {*text, ""})));
  }
  if (!NamesAbsolute(*path)) {
    return Wrong(where, Say("the path %s is relative: a policy names absolute paths",
                            ShownName(*text)));
  }
  if (!coded) return {};
  if (oldKey != nullptr && table.contains("label")) {
    return Wrong(WhereKey(file, *oldKey),
                 Say("%s takes %s or its old name %s, not both", EntryOf(key), "label", "code"));
  }
  if (oldKey != nullptr) {
    warnings->push_back(
        WhereKey(file, *oldKey) + ": " +
        frontend::Format(frontend::Tr("the key %s is read as %s, its new name"), "code", "label"));
  }
  const std::optional<std::string> given =
      table[oldKey != nullptr ? "code" : "label"].value<std::string>();
  if (!given || !IsLabel(*given)) {
    return Wrong(where, Say("%s needs label, the label of its code: a string without '=', "
                            "control characters or spaces at its ends",
                            EntryOf(key)));
  }
  *label = *given;
  return {};
}

// One entry of the table array of `list`.
Failure TakeEntry(ListKind list, const toml::node& node, const std::string& file,
                  DesiredState* state) {
  const std::string where = Where(file, node);
  const std::string key = frontend::NamesOf(list).key;
  const toml::table* table = node.as_table();
  if (table == nullptr) return Wrong(where, Say("%s entries are tables: [[%s]]", key, key));
  DesiredEntry entry{list, "", "", where};
  if (Failure failure = TakeFields(*table, key, list != ListKind::kNoCtrl, file, where, &entry.path,
                                   &entry.label, &state->warnings)) {
    return failure;
  }
  for (const DesiredEntry& other : state->entries) {
    if (other.path != entry.path) continue;
    if (other.list == list) {
      return Wrong(where, Say("%s stands in [[%s]] already, at %s", ShownName(entry.path),
                              key, other.origin));
    }
    const bool contradicts = (other.list == ListKind::kNoCtrl) != (list == ListKind::kNoCtrl) &&
                             (other.list == ListKind::kObjects || list == ListKind::kObjects);
    if (contradicts) {
      state->warnings.push_back(where + ": " +
                                frontend::Format(frontend::Tr("%s is both a controlled object and "
                                                              "a non-controlled directory (%s)"),
                                                 ShownName(entry.path).c_str(),
                                                 other.origin.c_str()));
    }
  }
  state->entries.push_back(std::move(entry));
  return {};
}

// [prune]: object = LABEL, process = LABEL.
Failure TakePruneLabels(const toml::node& node, const std::string& file, DesiredState* state) {
  const toml::table* table = node.as_table();
  if (table == nullptr) return Wrong(Where(file, node), Say("prune is a table: [prune]"));
  for (const auto& [name, value] : *table) {
    ListKind list = ListKind::kNoCtrl;
    const std::optional<std::string> label = value.value<std::string>();
    if (!ListNamed(name.str(), &list) || list == ListKind::kNoCtrl) {
      return Wrong(WhereKey(file, name),
                   Say("[prune] takes no %s: it names the labels of object and process",
                       frontend::Outside(name.str())));
    }
    if (!label || !IsLabel(*label)) {
      return Wrong(Where(file, value),
                   Say("[prune] %s is the label whose code prunes that list, a string",
                       frontend::Outside(name.str())));
    }
    state->pruneLabels[list] = *label;
  }
  return {};
}

Failure CheckKeys(const toml::table& document, const std::string& file) {
  for (const auto& [key, node] : document) {
    const std::string name(key.str());
    ListKind list = ListKind::kObjects;
    if (name == "prune") continue;
    if (!ListNamed(name, &list)) {
      return Wrong(WhereKey(file, key),
                   Say("no list %s: the lists are [[object]], [[process]] and [[exempt]], and "
                       "[prune] names the labels that prune them",
                       frontend::Outside(name)));
    }
    if (node.as_array() == nullptr) {
      return Wrong(Where(file, node), Say("[%s] is one table: each entry of the list is [[%s]]",
                                          frontend::Outside(name), frontend::Outside(name)));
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
    // toml++'s own words, in English in every language, as the system's
    // words for an error are its own.
    return Wrong(file + ":" + std::to_string(error.source().begin.line),
                 Say("not TOML: %s", frontend::Outside(error.description())));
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
  if (error) return {kExitNoInput, Say("cannot read %s: %s", file, frontend::ErrorText(error))};
  if (status.type() == fs::file_type::directory) {
    return {kExitNoInput, Say("cannot read %s: it is a folder, not a policy file", file)};
  }
  // Checked before opening, since opening a pipe can block and a device may have no end.
  if (status.type() != fs::file_type::regular) {
    return {kExitNoInput, Say("cannot read %s: it is no regular file", file)};
  }
  std::ifstream stream(fs::u8path(file), std::ios::binary);
  // One byte more than allowed, so that a file exactly at the limit can be told from a larger one
  // without reading the rest.
  std::string text(kMaxPolicyBytes + 1, '\0');
  stream.read(&text[0], static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets both eof and fail, which is the normal case. Fail without
  // eof is an error, and that includes a file that could not be opened.
  if (stream.bad() || (!stream && !stream.eof())) {
    return {kExitNoInput, Say("cannot read %s: %s", file, frontend::ErrorText(errno))};
  }
  // Cuts off the unread zero bytes, which would otherwise reach the parser as part of the text.
  text.resize(static_cast<size_t>(stream.gcount()));
  if (text.size() > kMaxPolicyBytes) {
    return {kExitData, Say("%s is larger than a policy may be (%zu MiB)", file,
                           static_cast<size_t>(kMaxPolicyBytes >> 20))};
  }
  return ParseDesiredState(text, file, state);
}

}  // namespace kelvane::ctl
