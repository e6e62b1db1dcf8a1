#include "tools/kelvanectl/apply_codes.h"

#include "tools/kelvanectl/code_input.h"
#include "tools/kelvanectl/terminal.h"

namespace kelvane::ctl {
namespace {

void Store(const Secret& code, frontend::Codes* codes) {
  codes->fresh.SetLength(0);
  codes->current.SetLength(0);
  for (size_t i = 0; i < code.size(); ++i) {
    codes->fresh.Append(code.c_str()[i]);
    codes->current.Append(code.c_str()[i]);
  }
}

void Keep(const std::string& label, const Secret& code, LabelCodes* codes) {
  auto stored = std::make_unique<frontend::Codes>();
  Store(code, stored.get());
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
Failure TakeLabelCode(std::string_view text, const std::string& where, LabelCodes* codes) {
  if (text.find('\0') != std::string_view::npos) return {kExitData, where + " holds a NUL byte"};
  const size_t equals = text.find('=');
  const std::string label(Trimmed(text.substr(0, equals)));
  if (equals == std::string_view::npos || label.empty()) {
    return {kExitData, where + " is no LABEL=CODE"};
  }
  if (codes->count(label) != 0) return {kExitData, "the code of " + label + " is given twice"};
  const std::string_view code = text.substr(equals + 1);
  if (code.empty()) return {kExitData, where + ": an empty authorization code cannot be chosen"};
  if (IsBlank(code.front()) || IsBlank(code.back())) {
    return {kExitData, where + ": the code of " + label +
                           " begins or ends with a blank; write LABEL=CODE, the code as it "
                           "stands"};
  }
  Secret raw;
  for (char byte : code) raw.Append(byte);  // fits: the line did
  Secret encoded;
  if (Failure failure = EncodeCode(raw, "code of " + label, &encoded)) return failure;
  Keep(label, encoded, codes);
  return {};
}

// LABEL=CODE lines of standard input, one per label; empty lines skipped.
Failure ReadLabelCodes(LabelCodes* codes) {
  for (size_t number = 1;; ++number) {
    Secret line;
    const terminal::LineRead read = terminal::ReadStandardInput(&line);
    const std::string where = "line " + std::to_string(number) + " of standard input";
    if (read == terminal::LineRead::kEnd) return {};
    if (read == terminal::LineRead::kTooLong) {
      return {kExitData, where + " is longer than " + std::to_string(line.capacity()) + " bytes"};
    }
    if (read != terminal::LineRead::kLine) return {kExitNoInput, "cannot read the codes"};
    if (line.empty()) continue;
    if (Failure failure = TakeLabelCode({line.c_str(), line.size()}, where, codes)) return failure;
  }
}

// "the label finance (FILE:3)": a label without a code.
Failure Missing(const std::string& label, const std::string& origin) {
  return {kExitData,
          "no code given for the label " + label + " (" + origin + "): nothing was sent"};
}

}  // namespace

Failure GatherCodes(const Invocation& invocation, const DesiredState& state,
                    const std::vector<PlannedEntry>& plan, LabelCodes* codes) {
  if (invocation.codeStdin) {
    if (Failure failure = ReadLabelCodes(codes)) return failure;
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
  for (const PlannedEntry& entry : plan) {
    const bool sends = entry.step == Step::kAdd || entry.step == Step::kPrune;
    if (!sends || entry.label.empty() || codes->count(entry.label) != 0) continue;
    Secret code;
    // A code for adds is a new one, asked twice; one for prunes alone, once.
    const bool fresh = entry.step == Step::kAdd;
    if (Failure failure = AskCode("authorization code for " + entry.label, fresh, &code)) {
      return failure;
    }
    Keep(entry.label, code, codes);
  }
  return {};
}

}  // namespace kelvane::ctl
