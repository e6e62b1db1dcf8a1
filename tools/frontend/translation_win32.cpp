// Windows: the string tables made from the catalogue, one per language, in
// the program's resources; the resource loader takes the one of the user's
// UI language, else English. The table names its language, whose plural
// rule then chooses the forms. All are read once, into UTF-8, so that a
// message costs a search afterwards and no call that could fail. Read with
// kernel32's resource calls, as LoadStringW would, so that a console tool
// needs no user32.
#include <string.h>
#include <windows.h>

#include <algorithm>
#include <vector>

#include "tools/frontend/code_page.h"
#include "tools/frontend/translation.h"
#include "tools/frontend/translation_keys.h"

namespace kelvane::frontend {
namespace {

// kFormsPerMessage per message; empty until started, or when the program
// carries no tables.
std::vector<std::string> shown;
// The rule of the table's language; English's as the messages are written.
const PluralRule* rule = &kPluralRules[0];

// String `id` of the string tables: strings are kept sixteen to a block,
// block N + 1 holding strings 16 N to 16 N + 15, each its UTF-16 length
// and its units.
std::optional<std::u16string_view> TableString(HMODULE program, unsigned id) {
  const HRSRC found = FindResourceA(program, MAKEINTRESOURCEA(id / 16 + 1), RT_STRING);
  const HGLOBAL block = found != nullptr ? LoadResource(program, found) : nullptr;
  const auto* units =
      static_cast<const char16_t*>(block != nullptr ? LockResource(block) : nullptr);
  if (units == nullptr) return std::nullopt;
  const size_t count = SizeofResource(program, found) / sizeof(char16_t);
  size_t at = 0;
  for (unsigned skipped = 0; skipped < id % 16; ++skipped) {
    if (at >= count) return std::nullopt;
    at += 1 + units[at];
  }
  if (at >= count || units[at] == 0 || units[at] > count - at - 1) return std::nullopt;
  return std::u16string_view(units + at + 1, units[at]);
}

const char* Find(const char* message, int form) {
  if (shown.empty()) return nullptr;
  const char* const* end = kMessageKeys + kMessageKeyCount;
  const char* const* at = std::lower_bound(
      kMessageKeys, end, message, [](const char* a, const char* b) { return strcmp(a, b) < 0; });
  if (at == end || strcmp(*at, message) != 0) return nullptr;
  return shown[kFormsPerMessage * static_cast<size_t>(at - kMessageKeys) + form].c_str();
}

// The rule of the language the table names; null when it names none that
// this build knows.
const PluralRule* RuleOf(HMODULE program) {
  const std::optional<std::u16string_view> name = TableString(program, kLanguageStringId);
  const std::optional<std::string> language = name ? Utf16ToUtf8(*name) : std::nullopt;
  if (!language) return nullptr;
  const PluralRule* end = kPluralRules + kPluralRuleCount;
  const PluralRule* found = std::find_if(kPluralRules, end, [&](const PluralRule& known) {
    return *language == known.language;
  });
  return found != end ? found : nullptr;
}

}  // namespace

void StartTranslation() {
  const HMODULE program = GetModuleHandleW(nullptr);
  const PluralRule* tableRule = RuleOf(program);
  if (tableRule == nullptr) return;  // no string tables: the messages as written
  std::vector<std::string> loaded(kFormsPerMessage * kMessageKeyCount);
  for (size_t i = 0; i < loaded.size(); ++i) {
    const std::optional<std::u16string_view> text =
        TableString(program, kFirstStringId + static_cast<unsigned>(i));
    if (!text) return;
    std::optional<std::string> utf8 = Utf16ToUtf8(*text);
    if (!utf8) return;
    loaded[i] = std::move(*utf8);
  }
  shown = std::move(loaded);
  rule = tableRule;
}

const char* Tr(const char* message) {
  const char* found = Find(message, 0);
  return found != nullptr ? found : message;
}

Message ErrorText(const std::error_code& error) { return Message(error.message()); }

const char* TrPlural(const char* singular, const char* plural, unsigned long count) {
  // As gettext does, a rule that gives a form the language lacks gives the
  // first.
  unsigned long form = rule->form(count);
  if (form >= rule->forms || form >= kFormsPerMessage) form = 0;
  const char* found = Find(singular, static_cast<int>(form));
  if (found != nullptr) return found;
  return kPluralRules[0].form(count) == 0 ? singular : plural;  // English, as written
}

Message ErrorText(int error) {
  const std::string text = strerror(error);
  return {text, text};
}

}  // namespace kelvane::frontend
