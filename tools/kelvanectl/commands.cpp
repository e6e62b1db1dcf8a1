#include "tools/kelvanectl/commands.h"

#include "tools/frontend/translation.h"

namespace kelvane::ctl {

using frontend::Action;
using frontend::Request;

const CommandText kCommandTexts[] = {
    {Request{ListKind::kObjects, Action::kAdd}, N_("put files or directories under control"),
     N_("Puts each PATH under control, all under one new authorization code. The\n"
     "code is asked twice and must match; with --code-stdin it is the first line\n"
     "of standard input.\n")},
    {Request{ListKind::kObjects, Action::kRemove}, N_("release files or directories from control"),
     N_("Releases each PATH from control. It needs the authorization code the path\n"
     "was put under control with, asked once; with --code-stdin it is the first\n"
     "line of standard input.\n")},
    {Request{ListKind::kObjects, Action::kRekey},
     N_("change the authorization code of controlled objects"),
     N_("Gives each PATH a new authorization code. It asks the current code once\n"
     "and the new one twice; with --code-stdin standard input holds two lines,\n"
     "the current code first, then the new one.\n")},
    {ListKind::kObjects, N_("list the controlled objects"),
     N_("Lists the controlled objects. The library also writes them into ctrl.data\n"
     "in the system directory.\n")},
    {Request{ListKind::kProcesses, Action::kAdd}, N_("admit trusted processes"),
     N_("Admits each PATH, a program, as a trusted process: one that may change\n"
     "controlled objects. All are admitted under one new authorization code,\n"
     "asked twice; with --code-stdin it is the first line of standard input.\n")},
    {Request{ListKind::kProcesses, Action::kRemove}, N_("remove trusted processes"),
     N_("Removes each PATH from the trusted processes. It needs the authorization\n"
     "code the process was admitted with, asked once; with --code-stdin it is the\n"
     "first line of standard input.\n")},
    {ListKind::kProcesses, N_("list the trusted processes"),
     N_("Lists the trusted processes. The library also writes them into pactrl.data\n"
     "in the system directory.\n")},
    {Request{ListKind::kNoCtrl, Action::kAdd}, N_("add non-controlled directories"),
     N_("Adds each PATH to the non-controlled directories, which control leaves\n"
     "alone. No authorization code is involved.\n")},
    {Request{ListKind::kNoCtrl, Action::kRemove}, N_("remove non-controlled directories"),
     N_("Removes each PATH from the non-controlled directories. No authorization\n"
     "code is involved.\n")},
    {ListKind::kNoCtrl, N_("list the non-controlled directories"),
     N_("Lists the non-controlled directories. The library also writes them into\n"
     "notctrl.data in the system directory.\n")},
    {Tool::kApply, N_("make the lists match a file"),
     N_("Reads FILE, a TOML file with a table array per list ([[object]],\n"
     "[[process]], [[exempt]]; each entry an absolute path, and for objects and\n"
     "processes the label of its code), reads the three lists and sends only\n"
     "what is missing. Entries in the lists but not in the file are reported as\n"
     "drift; --prune removes them: non-controlled directories, and objects and\n"
     "processes with the code of the label that the file's [prune] table names\n"
     "for their list. A file with no entry is pruned only with --force.\n"
     "--dry-run prints the plan (\"Plan: 1 to add, 0 to prune, 0 drift,\n"
     "2 unchanged\") and sends nothing. Codes are given per label: with\n"
     "--code-stdin as lines LABEL=CODE, else asked once per label on the\n"
     "terminal.\n"
     "--rotate LABEL gives LABEL's entries a new code (its current code, then\n"
     "its new one): objects are re-keyed, processes removed and added again;\n"
     "run again, it leaves the entries that hold the new code already.\n"
     "Another apply under way fails it at once (exit 75), naming the holder of\n"
     "the lock; --lock-timeout DURATION waits for it. A dry run takes no lock.\n"
     "With --detailed-exitcode: 0 nothing changed (or would), 2 changes made\n"
     "(or pending), 1 any error.\n"
     "--dry-run --plan-out PLAN saves the plan (JSON: no code, the policy's\n"
     "digest, the state of the lists); show-plan prints it; --plan PLAN sends\n"
     "exactly its requests, and refuses (exit 78, nothing sent) once the\n"
     "policy or the lists changed.\n")},
    {Tool::kValidate, N_("check a policy file offline, as apply would read it"),
     N_("Checks FILE as apply reads it, without the library or the driver: its\n"
     "TOML, its keys, its paths, its labels, and that no list would hold more\n"
     "entries than the driver can. Each error names FILE and its line; the exit\n"
     "codes are apply's (0 valid, 65 not a policy, 66 unreadable), so that\n"
     "\"validate: kelvanectl validate %s\" keeps Ansible's copy from installing\n"
     "a broken policy.\n")},
    {Tool::kExport, N_("write the lists as a policy file that apply takes"),
     N_("Writes the driver's lists (with --list, one of them: object, process or\n"
     "exempt) to standard output as a policy file that apply takes: applied on\n"
     "the same machine, it plans 0 to add and 0 to prune. Codes cannot be read\n"
     "back, so each list's objects or processes all name one label, objects or\n"
     "processes, as a comment in the file says; part them into labels of their\n"
     "own as their codes are. An entry that no policy can name as it stands is\n"
     "left out, as a comment and a warning.\n")},
    {Tool::kShowPlan, N_("print a saved plan for a person"),
     N_("Prints the plan that apply --dry-run --plan-out saved in PLAN, a line per\n"
     "entry and the Plan line, as the dry run printed them, after the policy\n"
     "it was made of. It reads no list and loads no library.\n")},
    {Tool::kStatus, N_("tell whether the driver is serving"),
     N_("Asks the driver for its three lists and tells its state in one word, as\n"
     "systemctl is-active does: serving (it gave the lists, whose sizes follow),\n"
     "absent (nothing serves the device) or not-answering (something serves it,\n"
     "and gave no list within the device timeout), then the library that was\n"
     "loaded.\n"
     "--format=prometheus prints the state, each list's entries and capacity\n"
     "and what the last apply recorded as Prometheus metrics, for\n"
     "node_exporter's textfile collector, and exits 0 once they are printed.\n")},
    {Tool::kCompletion, N_("print the bash completion script"),
     N_("Prints the bash completion of kelvanectl: its commands, options and paths.\n"
     "The script is made from the tool's own tables, so it always matches the\n"
     "tool that printed it. Load it into the running shell with\n"
     "\n"
     "    source <(kelvanectl completion bash)\n"
     "\n"
     "or save it as kelvanectl in a bash-completion completions folder.\n")},
};
// Counted here because the header declares the array without a size, so other files cannot use
// sizeof on it.
const size_t kCommandCount = sizeof kCommandTexts / sizeof *kCommandTexts;

std::string NameOf(const Subject& subject) {
  if (const Request* request = RequestOf(subject)) {
    return std::string(frontend::NamesOf(request->list).key) + " " + frontend::ActionWord(request->action);
  }
  if (const ListKind* list = std::get_if<ListKind>(&subject)) {
    return std::string(frontend::NamesOf(*list).key) + " list";
  }
  switch (std::get<Tool>(subject)) {
    case Tool::kStatus:
      return "status";
    case Tool::kApply:
      return "apply";
    case Tool::kValidate:
      return "validate";
    case Tool::kExport:
      return "export";
    case Tool::kShowPlan:
      return "show-plan";
    case Tool::kCompletion:
      break;
  }
  return "completion bash";
}

// The match is exact, including case and the single space. "object" alone finds nothing, which is
// why the parser asks IsNoun next.
std::optional<Subject> FindCommand(std::string_view name) {
  for (const CommandText& text : kCommandTexts) {
    if (name == NameOf(text.subject)) return text.subject;
  }
  return std::nullopt;
}

bool IsNoun(std::string_view noun) {
  for (const CommandText& text : kCommandTexts) {
    const std::string name = NameOf(text.subject);
    // The noun must be followed by a space in some name: "object" fits "object add", but "obj"
    // does not, since 'e' follows it there, and neither does "status", which has nothing after it.
    // The size test comes first so that the index stays inside the name.
    if (name.size() > noun.size() && name.compare(0, noun.size(), noun) == 0 &&
        name[noun.size()] == ' ') {
      return true;
    }
  }
  return false;
}

// The reference points into the static table and stays valid while the program runs.
const CommandText& TextOf(const Subject& subject) {
  for (const CommandText& text : kCommandTexts) {
    if (text.subject == subject) return text;
  }
  return kCommandTexts[0];  // every subject has its text: the tests walk them
}

std::string ArgumentsOf(const Subject& subject) {
  if (const Request* request = RequestOf(subject)) {
    const std::string codes =
        frontend::CodesOf(*request) == frontend::CodesNeeded::kNone ? "" : "[--code-stdin] ";
    return codes + "[--from FILE] [--keep-going] [--idempotent] [PATH...]";
  }
  if (subject == Subject(Tool::kExport)) return "[--list LIST]";
  if (subject == Subject(Tool::kShowPlan)) return "PLAN";
  if (subject == Subject(Tool::kApply)) {
    return "[--dry-run] [--prune [--force]] [--rotate LABEL] [--plan-out PLAN] "
           "[--lock-timeout DURATION] [--progress FORM] [--verbose] [--detailed-exitcode] "
           "[--code-stdin] FILE | --plan PLAN";
  }
  if (subject == Subject(Tool::kValidate)) return "FILE";
  return "";
}

// For apply this gives kNone although apply may ask for codes, so kNone does not mean that a
// command never uses one.
frontend::CodesNeeded CodesOf(const Subject& subject) {
  const Request* request = RequestOf(subject);
  return request != nullptr ? frontend::CodesOf(*request) : frontend::CodesNeeded::kNone;
}

}  // namespace kelvane::ctl
