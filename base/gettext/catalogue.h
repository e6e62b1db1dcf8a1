// The catalogue kelvane.mo of the user's language, through GNU gettext: in
// LOCALE/<language>/LC_MESSAGES, where LOCALE is $KELVANE_LOCALEDIR when
// set (a build tree: build/<preset>/share/locale), else share/locale
// beside the program's bin folder, as installed. The language is the one
// LANGUAGE, LC_ALL, LC_MESSAGES or LANG choose; under C every message is
// its English key, byte for byte.
#ifndef KELVANE_BASE_GETTEXT_CATALOGUE_H
#define KELVANE_BASE_GETTEXT_CATALOGUE_H

namespace kelvane::gettext {

// Takes the language of the messages from the user's locale (LC_MESSAGES
// alone: a program that wants more of the locale sets it itself) and opens
// the catalogue, in UTF-8 whatever the locale's character set. Once,
// before the first message.
void StartCatalogue();

// `message` in the user's language, or `message` itself.
const char* Tr(const char* message) __attribute__((format_arg(1)));

// The form of a message for `count` things: "1 path", "2 paths".
const char* TrPlural(const char* singular, const char* plural, unsigned long count)
    __attribute__((format_arg(1), format_arg(2)));

}  // namespace kelvane::gettext

#endif  // KELVANE_BASE_GETTEXT_CATALOGUE_H
