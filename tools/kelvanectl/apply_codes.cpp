#include "tools/kelvanectl/apply_codes.h"

#include "tools/kelvanectl/code_input.h"
#include "tools/kelvanectl/terminal.h"

namespace kelvane::ctl {
namespace {

void Copy(const Secret& code, Secret* into) {
  into->SetLength(0);
  for (size_t i = 0; i < code.size(); ++i) into->Append(code.c_str()[i]);
}

// `code` as both the current and the new code of `label`.
void Keep(const std::string& label, const Secret& code, LabelCodes* codes) {
  auto stored = std::make_unique<frontend::Codes>();
  Copy(code, &stored->current);
  Copy(code, &stored->fresh);
  (*codes)[label] = std::move(stored);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// One LABEL=CODE line: the label is what stands before the first '=',
// without the blanks round it; the code is every byte after it, as it
// stands, so a code that begins or ends with a blank is refused as the
// likely typo it is.
//
// The label `rotated` takes two lines, its current code, then its new one;
// the two must differ, so a rotated label whose codes are alike still
// lacks its new one.
Failure TakeLabelCode(std::string_view text, const frontend::Message& where,
                      const std::string& rotated, LabelCodes* codes) {
  if (text.find('\0') != std::string_view::npos)
    return {kExitData, Say("%s holds a NUL byte", where)};
  const size_t equals = text.find('=');
  const std::string label(Trimmed(text.substr(0, equals)));
  if (equals == std::string_view::npos || label.empty()) {
    return {kExitData, Say("%s is no LABEL=CODE", where)};
  }
  const auto known = codes->find(label);
  const bool renewed =
      known != codes->end() && label == rotated && known->second->current == known->second->fresh;
  if (known != codes->end() && !renewed) {
    return {kExitData, label == rotated
                           ? Say("the code of %s is given thrice", frontend::Outside(label))
                           : Say("the code of %s is given twice", frontend::Outside(label))};
  }
  const std::string_view code = text.substr(equals + 1);
  if (code.empty())
    return {kExitData, Say("%s: an empty authorization code cannot be chosen", where)};
  if (IsBlank(code.front()) || IsBlank(code.back())) {
    return {kExitData, Say("%s: the code of %s begins or ends with a blank; write LABEL=CODE, the "
                           "code as it stands",
                           where, label)};
  }
  Secret raw;
  for (char byte : code) raw.Append(byte);  // fits: the line did
  Secret encoded;
  if (Failure failure = EncodeCode(raw, Say("code of %s", frontend::Outside(label)), &encoded))
    return failure;
  if (!renewed) {
    Keep(label, encoded, codes);
  } else if (encoded == known->second->current) {
    return {kExitData,
            Say("%s: the new code of %s is its current one", where, frontend::Outside(label))};
  } else {
    Copy(encoded, &known->second->fresh);
  }
  return {};
}

// LABEL=CODE lines of standard input, one per label; empty lines skipped.
Failure ReadLabelCodes(const std::string& rotated, LabelCodes* codes) {
  for (size_t number = 1;; ++number) {
    Secret line;
    const terminal::LineRead read = terminal::ReadStandardInput(&line);
    const frontend::Message where = Say("line %zu of standard input", number);
    if (read == terminal::LineRead::kEnd) return {};
    if (read == terminal::LineRead::kTooLong) {
      return {kExitData, Say("%s is longer than %zu bytes", where, line.capacity())};
    }
    if (read != terminal::LineRead::kLine) return {kExitNoInput, Say("cannot read the codes")};
    if (line.empty()) continue;
    if (Failure failure = TakeLabelCode({line.c_str(), line.size()}, where, rotated, codes)) {
      return failure;
    }
  }
}

// "the label finance (FILE:3)": a label without a code.
Failure Missing(const std::string& label, const std::string& origin) {
  return {kExitData, Say("no code given for the label %s (%s): nothing was sent",
                         frontend::Outside(label), origin)};
}

// The current and the new code of `label`, asked on the terminal.
Failure AskRotated(const std::string& label, LabelCodes* codes) {
  Secret current, fresh;
  if (Failure failure = AskCode(Say("current authorization code for %s", frontend::Outside(label)),
                                false, &current)) {
    return failure;
  }
  if (Failure failure =
          AskCode(Say("new authorization code for %s", frontend::Outside(label)), true, &fresh)) {
    return failure;
  }
  Keep(label, current, codes);
  Copy(fresh, &codes->at(label)->fresh);
  return {};
}

}  // namespace

Failure GatherCodes(const Invocation& invocation, const DesiredState& state,
                    const std::vector<PlannedEntry>& plan, LabelCodes* codes) {
  if (invocation.codeStdin) {
    if (Failure failure = ReadLabelCodes(invocation.rotate, codes)) return failure;
    const auto rotated = codes->find(invocation.rotate);
    if (!invocation.rotate.empty() && rotated != codes->end() &&
        rotated->second->current == rotated->second->fresh) {
      return {kExitData, Say("the label %s is rotated: give its current code, then its new one, a "
                             "line each: nothing was sent",
                             invocation.rotate)};
    }
    for (const DesiredEntry& entry : state.entries) {
      if (!entry.label.empty() && codes->count(entry.label) == 0) {
        return Missing(entry.label, entry.origin);
      }
    }
    for (const PlannedEntry& entry : plan) {
      if (entry.step == Step::kPrune && !entry.label.empty() && codes->count(entry.label) == 0) {
        return Missing(entry.label, std::string("[prune] ") + frontend::NamesOf(entry.list).key);
      }
    }
    return {};
  }
  if (invocation.dryRun) return {};  // nothing is sent: no code is asked
  if (!invocation.rotate.empty()) {
    if (Failure failure = AskRotated(invocation.rotate, codes)) return failure;
  }
  for (const PlannedEntry& entry : plan) {
    if (!Sends(entry.step) || entry.label.empty() || codes->count(entry.label) != 0) continue;
    Secret code;
    // A code for adds is a new one, asked twice; one for prunes alone, once.
    const bool fresh = entry.step == Step::kAdd;
    if (Failure failure = AskCode(Say("authorization code for %s", frontend::Outside(entry.label)),
                                  fresh, &code)) {
      return failure;
    }
    Keep(entry.label, code, codes);
  }
  return {};
}

}  // namespace kelvane::ctl
