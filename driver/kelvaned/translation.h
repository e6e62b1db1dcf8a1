// kelvaned's messages in the user's language, from the tools' catalogue
// (po/): GNU gettext reads kelvane.mo of the language LANGUAGE, LC_ALL,
// LC_MESSAGES or LANG choose, in $KELVANE_LOCALEDIR when set, else in
// share/locale beside the program's bin folder. Under C every message is
// its English key, byte for byte.
#ifndef KELVANE_DRIVER_KELVANED_TRANSLATION_H
#define KELVANE_DRIVER_KELVANED_TRANSLATION_H

namespace kelvane::daemon {

// Chooses the user's language, once, before the first message.
void StartTranslation();

// `message` in the user's language, or `message` itself.
const char* Tr(const char* message) __attribute__((format_arg(1)));

}  // namespace kelvane::daemon

#endif  // KELVANE_DRIVER_KELVANED_TRANSLATION_H
