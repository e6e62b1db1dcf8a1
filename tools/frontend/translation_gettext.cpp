// GNU gettext: the catalogue of base/gettext, and the system's messages.
#include <libintl.h>
#include <locale.h>

#include <string>

#include "base/gettext/catalogue.h"
#include "base/gettext/error_text.h"
#include "tools/frontend/translation.h"

namespace kelvane::frontend {

void StartTranslation() {
  // The messages and their characters (the system's own messages come in
  // the locale's character set); numbers and the rest stay "C".
  setlocale(LC_CTYPE, "");
  gettext::StartCatalogue();
  // The system's messages (strerror) in UTF-8 too, as every text inside
  // the tools is, whatever the locale's set: output converts it once.
  bind_textdomain_codeset("libc", "UTF-8");
}

const char* Tr(const char* message) { return gettext::Tr(message); }

const char* TrPlural(const char* singular, const char* plural, unsigned long count) {
  return gettext::TrPlural(singular, plural, count);
}

Message ErrorText(int error) { return {gettext::EnglishErrorText(error), gettext::ErrorText(error)}; }

// The file system's errors are errno values here.
Message ErrorText(const std::error_code& error) {
  return error.category() == std::system_category() || error.category() == std::generic_category()
             ? ErrorText(error.value())
             : Message(error.message());
}

}  // namespace kelvane::frontend
