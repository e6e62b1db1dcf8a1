// kelvaned's messages in the user's language, from the tools' catalogue
// (po/, base/gettext): the language follows LANGUAGE, LC_ALL, LC_MESSAGES
// or LANG; under C every message is its English key, byte for byte.
#ifndef KELVANE_DRIVER_KELVANED_TRANSLATION_H
#define KELVANE_DRIVER_KELVANED_TRANSLATION_H

#include <string>

#include "base/format.h"
#include "base/gettext/catalogue.h"
#include "base/gettext/error_text.h"
#include "base/gettext/mark.h"

namespace kelvane::daemon {

// Chooses the user's language, once, before the first message. The rest
// of the locale (numbers, characters) stays "C".
void StartTranslation();

using gettext::ErrorText;
using gettext::Tr;
using gettext::TrPlural;
using kelvane::Format;

}  // namespace kelvane::daemon

#endif  // KELVANE_DRIVER_KELVANED_TRANSLATION_H
