#include "tools/kelvanectl/export_policy.h"

#include <stdio.h>
#include <toml++/toml.h>

#include <set>
#include <sstream>

#include "tools/frontend/paths.h"
#include "tools/frontend/translation.h"
#include "tools/kelvanectl/desired_state.h"
#include "tools/kelvanectl/failure_report.h"
#include "tools/kelvanectl/json.h"
#include "tools/kelvanectl/output.h"
#include "tools/kelvanectl/read_lists.h"

namespace kelvane::ctl {
namespace {

using frontend::Tr;

const char kHeader[] =
    N_("Written by kelvanectl export: the lists of this machine, as a policy\n"
       "file for kelvanectl apply.\n"
       "Authorization codes cannot be read back from the driver: each\n"
       "controlled object and trusted process below names a label in their\n"
       "stead, one label per list. apply asks for the code of each label; give\n"
       "the entries of a label the code they hold, or part them into labels of\n"
       "their own.\n");

// `text` as TOML comment lines.
std::string Commented(const std::string& text) {
  std::string lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);)
    lines += line.empty() ? "#\n" : "# " + line + "\n";
  return lines;
}

std::string ListComment(ListKind list, size_t count) {
  switch (list) {
    case ListKind::kObjects:
      return frontend::Format(Tr("Controlled objects: %zu, under the label %s."), count,
                              ExportLabel(list));
    case ListKind::kProcesses:
      return frontend::Format(Tr("Trusted processes: %zu, under the label %s."), count,
                              ExportLabel(list));
    case ListKind::kNoCtrl:
      break;
  }
  return frontend::Format(Tr("Non-controlled directories: %zu."), count);
}

// The entry `held` (in the code page) of `list` as a table of the array,
// or nothing when apply would not read it back as the same bytes.
std::optional<std::string> EntryText(ListKind list, const std::string& held) {
  // Bytes that are no text stand in the quoted form that names them.
  const std::string path = frontend::PathName(held);
  std::string encoded;
  if (frontend::EncodePath(path, &encoded) != frontend::PathCheck::kFits || encoded != held) {
    return std::nullopt;
  }
  std::ostringstream text;
  // A table of one key, not the bare value: the formatter's path for a
  // value at the root trips GCC's bounds check in a release build.
  text << "[[" << frontend::NamesOf(list).key << "]]\n"
       << toml::toml_formatter(
              toml::table{{"path", path}},
              toml::format_flags::allow_literal_strings | toml::format_flags::allow_unicode_strings)
       << "\n";
  if (list != ListKind::kNoCtrl) text << "label = \"" << ExportLabel(list) << "\"\n";
  // The policy's own reader decides: an absolute path, without trailing
  // separators, that stands as it is.
  DesiredState state;
  if (ParseDesiredState(text.str(), "", &state) || state.entries.size() != 1 ||
      state.entries[0].path != path) {
    return std::nullopt;
  }
  return text.str();
}

// The lists --list names: one, or all three.
bool Wanted(const std::string& name, std::vector<ListKind>* wanted) {
  for (ListKind list : frontend::kLists) {
    if (name.empty() || name == frontend::NamesOf(list).key) wanted->push_back(list);
  }
  return !wanted->empty();
}

}  // namespace

const char* ExportLabel(ListKind list) {
  return list == ListKind::kObjects ? "objects" : list == ListKind::kProcesses ? "processes" : "";
}

ExportedPolicy ExportPolicy(const std::vector<ListKind>& wanted,
                            const frontend::Listing (&lists)[3]) {
  ExportedPolicy policy;
  policy.text = Commented(Tr(kHeader));
  for (ListKind list : wanted) {
    const std::vector<std::string>& entries = lists[static_cast<int>(list)].entries;
    policy.text += "\n" + Commented(ListComment(list, entries.size()));
    std::set<std::string> taken;
    for (const std::string& held : entries) {
      const std::optional<std::string> entry = EntryText(list, held);
      if (entry && taken.insert(held).second) {
        policy.text += "\n" + *entry;
        continue;
      }
      const std::string shown = frontend::ShownPath(held);
      policy.leftOut.push_back(shown);
      policy.text +=
          "\n" + Commented(frontend::Format(Tr("Left out: no policy can name %s %s as it stands."),
                                            frontend::NamesOf(list).key, shown.c_str()));
    }
  }
  return policy;
}

int RunExport(const Invocation& invocation, const frontend::Library& library) {
  std::vector<ListKind> wanted;
  if (!Wanted(invocation.list, &wanted)) {
    return ReportFailure(
        invocation,
        {kExitUsage, Say("--list takes object, process or exempt, not %s", invocation.list)});
  }
  frontend::Listing lists[3];
  if (Failure failure = ReadLists(lists, library.api(), wanted))
    return ReportFailure(invocation, failure);
  const ExportedPolicy policy = ExportPolicy(wanted, lists);
  if (!invocation.quiet) {
    for (const std::string& shown : policy.leftOut) {
      Print(stderr, "kelvanectl: %s\n",
            frontend::Format(Tr("warning: %s is left out: no policy can name it as it stands"),
                             shown.c_str())
                .c_str());
    }
  }
  // A policy file is UTF-8, as TOML is, wherever it goes.
  Write(stdout,
        invocation.json ? Dump({{"command", "export"},
                                {"status", "exported"},
                                {"policy", policy.text},
                                {"left_out", policy.leftOut}}) +
                              "\n"
                        : policy.text,
        Form::kJson);
  return kExitDone;
}

}  // namespace kelvane::ctl
