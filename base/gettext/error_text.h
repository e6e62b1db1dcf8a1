// The C library's words for an errno value, in the user's language and in
// English, whatever locale the program itself runs in.
#ifndef KELVANE_BASE_GETTEXT_ERROR_TEXT_H
#define KELVANE_BASE_GETTEXT_ERROR_TEXT_H

#include <string>

namespace kelvane::gettext {

// In the language and character set of the user's locale (LC_MESSAGES and
// LC_CTYPE as the environment sets them); in English when the system has
// no such locale.
std::string ErrorText(int error);

// In English, as JSON and logs keep it.
std::string EnglishErrorText(int error);

}  // namespace kelvane::gettext

#endif  // KELVANE_BASE_GETTEXT_ERROR_TEXT_H
