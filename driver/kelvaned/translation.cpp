#include "driver/kelvaned/translation.h"

#include <locale.h>
#include <string.h>

namespace kelvane::daemon {

void StartTranslation() { gettext::StartCatalogue(); }

std::string ErrorText(int error) {
  // The C library's messages come in the character set of LC_CTYPE, which
  // stays "C" here: they are read in a locale of the user's language and
  // characters alone, or in English when the system has no such locale.
  static const locale_t user = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "", nullptr);
  return user != nullptr ? strerror_l(error, user) : strerror(error);
}

}  // namespace kelvane::daemon
