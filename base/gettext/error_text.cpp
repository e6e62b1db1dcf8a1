#include "base/gettext/error_text.h"

#include <locale.h>
#include <string.h>

namespace kelvane::gettext {
namespace {

std::string ErrorTextIn(locale_t locale, int error) {
  return locale != nullptr ? strerror_l(error, locale) : strerror(error);
}

}  // namespace

std::string ErrorText(int error) {
  // Read in a locale of the user's language and characters alone, so that
  // a program whose LC_CTYPE stays "C" still gets the words whole; taken
  // from the environment as it is now, as the catalogue is.
  const locale_t user = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "", nullptr);
  std::string text = ErrorTextIn(user, error);
  if (user != nullptr) freelocale(user);
  return text;
}

std::string EnglishErrorText(int error) {
  static const locale_t english = newlocale(LC_ALL_MASK, "C", nullptr);
  return ErrorTextIn(english, error);
}

}  // namespace kelvane::gettext
