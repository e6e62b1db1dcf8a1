#include "tools/kelvanectl/desired_state.h"

#include <errno.h>
#include <string.h>
#include <toml++/toml.h>

#include <fstream>
#include <iterator>

namespace kelvane::ctl {
namespace {

using frontend::ListKind;

// The list a table array stands for: "object" and the others.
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

// One entry of the table array of `list`.
Failure TakeEntry(ListKind list, const toml::node& node, const std::string& file,
                  std::vector<DesiredEntry>* entries) {
  const std::string where = Where(file, node);
  const std::string key = frontend::NamesOf(list).key;
  const toml::table* table = node.as_table();
  if (table == nullptr) return Wrong(where, key + " entries are tables: [[" + key + "]]");
  const bool coded = list != ListKind::kNoCtrl;
  for (const auto& [name, value] : *table) {
    if (name != "path" && !(coded && name == "code")) {
      return Wrong(where, "a " + key + " entry takes no " + std::string(name.str()));
    }
  }
  const std::optional<std::string> path = (*table)["path"].value<std::string>();
  if (!path) return Wrong(where, "a " + key + " entry needs a path, as a string");
  std::optional<std::string> label;
  if (coded) {
    label = (*table)["code"].value<std::string>();
    if (!label || label->empty() || label->find('=') != std::string::npos) {
      return Wrong(where, "a " + key + " entry needs code, the label of its code, without '='");
    }
  }
  for (const DesiredEntry& entry : *entries) {
    if (entry.list == list && entry.path == *path) {
      return Wrong(where, *path + " stands in [[" + key + "]] already, at " + entry.origin);
    }
  }
  entries->push_back({list, *path, label.value_or(""), where});
  return {};
}

}  // namespace

Failure ParseDesiredState(const std::string& text, const std::string& file,
                          std::vector<DesiredEntry>* entries) {
  toml::table document;
  try {
    document = toml::parse(text, file);
  } catch (const toml::parse_error& error) {
    return {kExitData, file + ":" + std::to_string(error.source().begin.line) + ": " +
                           std::string(error.description())};
  }
  for (const auto& [key, node] : document) {
    ListKind list = ListKind::kObject;
    if (!ListNamed(key.str(), &list) || node.as_array() == nullptr) {
      return Wrong(Where(file, node), "no list [[" + std::string(key.str()) +
                                          "]]: the lists are [[object]], [[process]], [[exempt]]");
    }
  }
  // In the order of the lists, each in the order of the file.
  for (ListKind list : frontend::kLists) {
    const toml::array* array = document[frontend::NamesOf(list).key].as_array();
    for (size_t i = 0; array != nullptr && i < array->size(); ++i) {
      if (Failure failure = TakeEntry(list, *array->get(i), file, entries)) return failure;
    }
  }
  return {};
}

Failure ReadDesiredState(const std::string& file, std::vector<DesiredEntry>* entries) {
  std::ifstream stream(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(stream)),
                         std::istreambuf_iterator<char>());
  if (!stream && !stream.eof()) {
    return {kExitNoInput, "cannot read " + file + ": " + strerror(errno)};
  }
  return ParseDesiredState(text, file, entries);
}

}  // namespace kelvane::ctl
