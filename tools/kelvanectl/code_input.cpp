/*
 * Reads authorization codes and converts them into the code page. ReadCodes decides which codes
 * are needed, ReadCode gets the text of one from standard input or the terminal, and EncodeCode
 * converts it into the caller's Secret. The text as typed stays in a local Secret and is not
 * handed out. Each step returns a Failure, which is empty and tests false on success, so the first
 * one that is set ends the reading.
 */
#include "tools/kelvanectl/code_input.h"

#include <stdio.h>

#include "tools/frontend/code_page.h"
#include "tools/frontend/translation.h"
#include "tools/kelvanectl/output.h"
#include "tools/kelvanectl/terminal.h"

namespace kelvane::ctl {
namespace {

using frontend::CodesNeeded;
using frontend::Encoding;
using frontend::Format;
using frontend::Message;
using frontend::Say;
using frontend::Tr;

// A line that was read gives the empty Failure, so callers can return or test the result directly.
Failure Unreadable(terminal::LineRead read, const Message& what) {
  switch (read) {
    case terminal::LineRead::kLine:
      return {};
    case terminal::LineRead::kEnd:
      return {kExitNoInput, Say("no %s given", what)};
    case terminal::LineRead::kTooLong:
      return {kExitData, Say("the %s is longer than %zu bytes", what, frontend::kMaxCodeLength)};
    case terminal::LineRead::kNoTerminal:
      return {
          kExitNoInput,
          Say("no terminal to ask for the %s; give it on standard input with --code-stdin", what)};
    case terminal::LineRead::kError:
      break;
  }
  return {kExitNoInput, Say("cannot read the %s", what)};
}

Failure Prompt(const std::string& prompt, const Message& what, Secret* line) {
  return Unreadable(terminal::PromptHidden(prompt.c_str(), line), what);
}

// "New authorization code: " for "new authorization code".
std::string PromptFor(const Message& what) {
  // TRANSLATORS: a prompt; %s is what is asked, "new authorization code".
  std::string prompt = Format(Tr("%s: "), what.shown.c_str());
  // Only a to z is raised: "new" gives 'n' - 'a' + 'A' = 'N', while the first byte of a multi-byte
  // character in a translation lies outside the range and stays whole.
  if (prompt[0] >= 'a' && prompt[0] <= 'z') prompt[0] = static_cast<char>(prompt[0] - 'a' + 'A');
  return prompt;
}

// A new code on the terminal: refused when empty before its repetition is
// asked, asked again while the repetition differs, a few times at most.
Failure AskNew(const Message& what, Secret* text) {
  const std::string prompt = PromptFor(what);
  for (int attempt = 1;; ++attempt) {
    if (Failure failure = Prompt(prompt, what, text)) return failure;
    if (text->empty()) return {kExitData, Say("an empty authorization code cannot be chosen")};
    Secret repeated;
    if (Failure failure =
            Prompt(Format(Tr("Repeat the %s: "), what.shown.c_str()), what, &repeated)) {
      return failure;
    }
    if (repeated == *text) return {};
    // Tested before the message, so the last mismatch ends in the failure alone: with 3 attempts,
    // "try again" is written at most twice.
    if (attempt == kNewCodeAttempts) {
      // TRANSLATORS: %s is "new authorization code"; %d the attempts.
      return {kExitData, Say("the two %ss differed %d times", what, attempt)};
    }
    Write(stderr, Tr("The two codes differ; try again.\n"));
  }
}

Failure ReadCode(bool fromStandardInput, bool fresh, const Message& what, Secret* code) {
  Secret text;
  if (fromStandardInput) {
    if (Failure failure = Unreadable(terminal::ReadStandardInput(&text), what)) return failure;
    // AskNew makes this check itself, before the repetition. A current code may be empty and is
    // passed on.
    if (fresh && text.empty()) {
      return {kExitData, Say("an empty authorization code cannot be chosen")};
    }
  } else if (fresh) {
    if (Failure failure = AskNew(what, &text)) return failure;
  } else {
    if (Failure failure = Prompt(PromptFor(what), what, &text)) return failure;
  }
  return EncodeCode(text, what, code);
}

}  // namespace

Failure EncodeCode(const Secret& text, const Message& what, Secret* encoded) {
  size_t length = 0;
  const Encoding encoding =
      frontend::ToCodePage(std::string_view(text.c_str(), text.size()), encoded->data(), &length);
  // Set on failure as well, to the length the conversion reported; `encoded` holds a usable code
  // only when the returned Failure is empty.
  encoded->SetLength(length);
  switch (encoding) {
    case Encoding::kDone:
      return {};
    case Encoding::kInvalidText:
      return {kExitData, Say("the %s is not UTF-8 text", what)};
    case Encoding::kNotInCodePage:
      return {kExitData, Say("the %s holds characters that %s cannot hold", what,
                             frontend::CodePageName())};
    case Encoding::kNulByte:
      return {kExitData, Say("the %s holds a NUL byte, which would cut it short", what)};
    case Encoding::kUnavailable:
      break;
  }
  return {kExitSoftware, Say("cannot convert the %s: this system lacks %s", what,
                             frontend::CodePageName())};
}

Failure AskCode(const Message& what, bool fresh, Secret* code) {
  return ReadCode(false, fresh, what, code);
}

Failure ReadCodes(CodesNeeded needed, bool fromStandardInput, frontend::Codes* codes) {
  const bool current = needed == CodesNeeded::kCurrent || needed == CodesNeeded::kCurrentAndNew;
  const bool fresh = needed == CodesNeeded::kNew || needed == CodesNeeded::kCurrentAndNew;
  // Called "current" only when a new one is asked for too and the two must be told apart.
  const Message currentWhat = needed == CodesNeeded::kCurrentAndNew
                                  ? Say("current authorization code")
                                  : Say("authorization code");
  // The current code comes first, since standard input is read a line per code in this order; if
  // it fails, the new one is not asked for.
  if (current) {
    if (Failure failure = ReadCode(fromStandardInput, false, currentWhat, &codes->current)) {
      return failure;
    }
  }
  if (!fresh) return {};
  return ReadCode(fromStandardInput, true, Say("new authorization code"), &codes->fresh);
}

}  // namespace kelvane::ctl
