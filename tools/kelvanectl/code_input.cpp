#include "tools/kelvanectl/code_input.h"

#include <string>

#include "tools/kelvanectl/code_page.h"
#include "tools/kelvanectl/terminal.h"

namespace kelvanectl {
namespace {

Failure Unreadable(terminal::LineRead read, const std::string& what) {
  switch (read) {
    case terminal::LineRead::kLine:
      return {};
    case terminal::LineRead::kEnd:
      return {kExitNoInput, "no " + what + " given"};
    case terminal::LineRead::kTooLong:
      return {kExitData,
              "the " + what + " is longer than " + std::to_string(kMaxCodeLength) + " bytes"};
    case terminal::LineRead::kNoTerminal:
      return {kExitNoInput, "no terminal to ask for the " + what +
                                "; give it on standard input with --code-stdin"};
    case terminal::LineRead::kError:
      break;
  }
  return {kExitNoInput, "cannot read the " + what};
}

// One line of standard input, or one answer to `prompt` on the terminal.
Failure ReadLine(bool fromStandardInput, const char* prompt, const std::string& what,
                 Secret* line) {
  return Unreadable(
      fromStandardInput ? terminal::ReadStandardInput(line) : terminal::PromptHidden(prompt, line),
      what);
}

Failure Encode(const Secret& text, const std::string& what, Secret* encoded) {
  size_t length = 0;
  const Encoding encoding =
      ToCodePage(std::string_view(text.c_str(), text.size()), encoded->data(), &length);
  encoded->SetLength(length);
  switch (encoding) {
    case Encoding::kDone:
      return {};
    case Encoding::kNotUtf8:
      return {kExitData, "the " + what + " is not UTF-8 text"};
    case Encoding::kNotInCodePage:
      return {kExitData,
              "the " + what + " holds characters that " + CodePageName() + " cannot hold"};
    case Encoding::kUnavailable:
      break;
  }
  return {kExitSoftware, "cannot convert the " + what + ": this system lacks " + CodePageName()};
}

Failure ReadCurrent(bool fromStandardInput, const char* prompt, Secret* current) {
  const std::string what = "authorization code";
  Secret text;
  if (Failure failure = ReadLine(fromStandardInput, prompt, what, &text)) return failure;
  return Encode(text, what, current);
}

Failure ReadNew(bool fromStandardInput, Secret* fresh) {
  const std::string what = "new authorization code";
  Secret text;
  if (Failure failure = ReadLine(fromStandardInput, "New authorization code: ", what, &text)) {
    return failure;
  }
  if (!fromStandardInput) {
    Secret repeated;
    if (Failure failure = ReadLine(false, "Repeat the new authorization code: ", what, &repeated)) {
      return failure;
    }
    if (!(repeated == text)) return {kExitData, "the two new authorization codes differ"};
  }
  if (text.empty()) return {kExitData, "an empty authorization code cannot be chosen"};
  return Encode(text, what, fresh);
}

}  // namespace

Failure ReadCodes(CodesNeeded needed, bool fromStandardInput, Codes* codes) {
  switch (needed) {
    case CodesNeeded::kNone:
      return {};
    case CodesNeeded::kNew:
      return ReadNew(fromStandardInput, &codes->fresh);
    case CodesNeeded::kCurrent:
      return ReadCurrent(fromStandardInput, "Authorization code: ", &codes->current);
    case CodesNeeded::kCurrentAndNew:
      if (Failure failure =
              ReadCurrent(fromStandardInput, "Current authorization code: ", &codes->current)) {
        return failure;
      }
      return ReadNew(fromStandardInput, &codes->fresh);
  }
  return {};
}

}  // namespace kelvanectl
