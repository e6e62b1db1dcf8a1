// kelvaned's messages in the user's language, from the tools' catalogue
// (po/, base/gettext): the language follows LANGUAGE, LC_ALL, LC_MESSAGES
// or LANG; under C every message is its English key, byte for byte.
#ifndef KELVANE_DRIVER_KELVANED_TRANSLATION_H
#define KELVANE_DRIVER_KELVANED_TRANSLATION_H

#include <string>

#include "base/format.h"
#include "base/gettext/catalogue.h"

// Marks a message for the catalogue where it stands in a table; it is
// translated where it is shown, with Tr.
#define N_(message) message

namespace kelvane::daemon {

// Chooses the user's language, once, before the first message. The rest
// of the locale (numbers, characters) stays "C".
void StartTranslation();

using gettext::Tr;
using gettext::TrPlural;
using kelvane::Format;

// The system's words for the errno value `error` in the user's language.
std::string ErrorText(int error);

}  // namespace kelvane::daemon

#endif  // KELVANE_DRIVER_KELVANED_TRANSLATION_H
