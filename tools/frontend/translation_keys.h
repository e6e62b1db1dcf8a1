// The messages of the catalogue in byte order, as the Windows build's
// string tables number them, and the plural rule of each table's language
// (made from po/ by po/make_resources.py).
#ifndef KELVANE_FRONTEND_TRANSLATION_KEYS_H
#define KELVANE_FRONTEND_TRANSLATION_KEYS_H

#include <stddef.h>

namespace kelvane::frontend {

extern const char* const kMessageKeys[];
extern const size_t kMessageKeyCount;
// Form F of message N is the string kFirstStringId + kFormsPerMessage N + F.
extern const unsigned kFirstStringId;
extern const unsigned kFormsPerMessage;
// The string that names the language of the table the loader took.
extern const unsigned kLanguageStringId;

// A language's plural rule, from its catalogue's Plural-Forms: the form of
// a message for `n` things, below `forms`.
struct PluralRule {
  const char* language;  // "en", the source language, or the catalogue's: "zh_CN"
  unsigned long forms;
  unsigned long (*form)(unsigned long n);
};
extern const PluralRule kPluralRules[];  // English's first
extern const size_t kPluralRuleCount;

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_TRANSLATION_KEYS_H
