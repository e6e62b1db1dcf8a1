// Windows: the messages in English, as written. The string tables made
// from the catalogue take their place in the user's UI language.
#include <string.h>

#include "tools/frontend/translation.h"

namespace kelvane::frontend {

void StartTranslation() {}

const char* Tr(const char* message) { return message; }

Message ErrorText(int error) {
  const std::string text = strerror(error);
  return {text, text};
}

const char* TrPlural(const char* singular, const char* plural, unsigned long count) {
  return count == 1 ? singular : plural;
}

}  // namespace kelvane::frontend
