#include "tools/kelvanectl/code_input.h"

#include <stdio.h>

#include "tools/frontend/code_page.h"
#include "tools/kelvanectl/terminal.h"

namespace kelvane::ctl {
namespace {

using frontend::CodesNeeded;
using frontend::Encoding;

Failure Unreadable(terminal::LineRead read, const std::string& what) {
  switch (read) {
    case terminal::LineRead::kLine:
      return {};
    case terminal::LineRead::kEnd:
      return {kExitNoInput, "no " + what + " given"};
    case terminal::LineRead::kTooLong:
      return {kExitData, "the " + what + " is longer than " +
                             std::to_string(frontend::kMaxCodeLength) + " bytes"};
    case terminal::LineRead::kNoTerminal:
      return {kExitNoInput, "no terminal to ask for the " + what +
                                "; give it on standard input with --code-stdin"};
    case terminal::LineRead::kError:
      break;
  }
  return {kExitNoInput, "cannot read the " + what};
}

Failure Prompt(const std::string& prompt, const std::string& what, Secret* line) {
  return Unreadable(terminal::PromptHidden(prompt.c_str(), line), what);
}

// "New authorization code: " for "new authorization code".
std::string PromptFor(const std::string& what) {
  std::string prompt = what + ": ";
  if (prompt[0] >= 'a' && prompt[0] <= 'z') prompt[0] = static_cast<char>(prompt[0] - 'a' + 'A');
  return prompt;
}

// A new code on the terminal: refused when empty before its repetition is
// asked, asked again while the repetition differs, a few times at most.
Failure AskNew(const std::string& what, Secret* text) {
  const std::string prompt = PromptFor(what);
  for (int attempt = 1;; ++attempt) {
    if (Failure failure = Prompt(prompt, what, text)) return failure;
    if (text->empty()) return {kExitData, "an empty authorization code cannot be chosen"};
    Secret repeated;
    if (Failure failure = Prompt("Repeat the " + what + ": ", what, &repeated)) return failure;
    if (repeated == *text) return {};
    if (attempt == kNewCodeAttempts) {
      return {kExitData, "the two " + what + "s differed " + std::to_string(attempt) + " times"};
    }
    fputs("The two codes differ; try again.\n", stderr);
  }
}

Failure ReadCode(bool fromStandardInput, bool fresh, const std::string& what, Secret* code) {
  Secret text;
  if (fromStandardInput) {
    if (Failure failure = Unreadable(terminal::ReadStandardInput(&text), what)) return failure;
    if (fresh && text.empty()) return {kExitData, "an empty authorization code cannot be chosen"};
  } else if (fresh) {
    if (Failure failure = AskNew(what, &text)) return failure;
  } else {
    if (Failure failure = Prompt(PromptFor(what), what, &text)) return failure;
  }
  return EncodeCode(text, what, code);
}

}  // namespace

Failure EncodeCode(const Secret& text, const std::string& what, Secret* encoded) {
  size_t length = 0;
  const Encoding encoding =
      frontend::ToCodePage(std::string_view(text.c_str(), text.size()), encoded->data(), &length);
  encoded->SetLength(length);
  switch (encoding) {
    case Encoding::kDone:
      return {};
    case Encoding::kInvalidText:
      return {kExitData, "the " + what + " is not UTF-8 text"};
    case Encoding::kNotInCodePage:
      return {kExitData, "the " + what + " holds characters that " + frontend::CodePageName() +
                             " cannot hold"};
    case Encoding::kNulByte:
      return {kExitData, "the " + what + " holds a NUL byte, which would cut it short"};
    case Encoding::kUnavailable:
      break;
  }
  return {kExitSoftware,
          "cannot convert the " + what + ": this system lacks " + frontend::CodePageName()};
}

Failure AskCode(const std::string& what, bool fresh, Secret* code) {
  return ReadCode(false, fresh, what, code);
}

Failure ReadCodes(CodesNeeded needed, bool fromStandardInput, frontend::Codes* codes) {
  const bool current = needed == CodesNeeded::kCurrent || needed == CodesNeeded::kCurrentAndNew;
  const bool fresh = needed == CodesNeeded::kNew || needed == CodesNeeded::kCurrentAndNew;
  const std::string currentWhat =
      needed == CodesNeeded::kCurrentAndNew ? "current authorization code" : "authorization code";
  if (current) {
    if (Failure failure = ReadCode(fromStandardInput, false, currentWhat, &codes->current)) {
      return failure;
    }
  }
  if (!fresh) return {};
  return ReadCode(fromStandardInput, true, "new authorization code", &codes->fresh);
}

}  // namespace kelvane::ctl
