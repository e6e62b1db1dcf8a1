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

// LABEL=CODE lines of standard input, one per label.
Failure ReadLabelCodes(LabelCodes* codes) {
  for (size_t number = 1;; ++number) {
    Secret line;
    const terminal::LineRead read = terminal::ReadStandardInput(&line);
    if (read == terminal::LineRead::kEnd) return {};
    if (read != terminal::LineRead::kLine) return {kExitNoInput, "cannot read the codes"};
    if (line.empty()) continue;
    const std::string_view text(line.c_str(), line.size());
    const size_t equals = text.find('=');
    const std::string where = "line " + std::to_string(number) + " of standard input";
    if (equals == std::string_view::npos || equals == 0) {
      return {kExitData, where + " is no LABEL=CODE"};
    }
    const std::string label(text.substr(0, equals));
    if (codes->count(label) != 0) return {kExitData, "the code of " + label + " is given twice"};
    Secret raw;
    for (char byte : text.substr(equals + 1)) raw.Append(byte);
    if (raw.empty()) return {kExitData, "an empty authorization code cannot be chosen"};
    Secret encoded;
    if (Failure failure = EncodeCode(raw, "code of " + label, &encoded)) return failure;
    Keep(label, encoded, codes);
  }
}

}  // namespace

Failure GatherCodes(const Invocation& invocation, const std::vector<DesiredEntry>& entries,
                    const std::vector<PlannedEntry>& plan, LabelCodes* codes) {
  if (invocation.codeStdin) {
    if (Failure failure = ReadLabelCodes(codes)) return failure;
    for (const DesiredEntry& entry : entries) {
      if (!entry.label.empty() && codes->count(entry.label) == 0) {
        return {kExitData, "no code given for the label " + entry.label + " (" + entry.origin +
                               "): nothing was sent"};
      }
    }
    return {};
  }
  for (const PlannedEntry& entry : plan) {
    if (entry.step != Step::kAdd || entry.label.empty() || codes->count(entry.label) != 0) continue;
    Secret code;
    if (Failure failure = AskCode("authorization code for " + entry.label, true, &code)) {
      return failure;
    }
    Keep(entry.label, code, codes);
  }
  return {};
}

}  // namespace kelvane::ctl
