// GNU gettext: the catalogue kelvane.mo of the user's language, in
// LOCALE/<language>/LC_MESSAGES, where LOCALE is $KELVANE_LOCALEDIR when
// set (a build tree: build/<preset>/share/locale), else share/locale beside
// the program's bin folder, as installed.
#include <libintl.h>
#include <limits.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "tools/frontend/translation.h"

namespace kelvane::frontend {
namespace {

constexpr char kDomain[] = "kelvane";

std::string LocaleDir() {
  const char* dir = getenv("KELVANE_LOCALEDIR");
  if (dir != nullptr && dir[0] != '\0') return dir;
  char program[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return "/usr/share/locale";
  const std::string path(program, static_cast<size_t>(length));
  const std::string bin = path.substr(0, path.rfind('/'));
  return bin.substr(0, bin.rfind('/')) + "/share/locale";
}

}  // namespace

void StartTranslation() {
  // The messages and their characters (the system's own messages come in
  // the locale's character set); numbers and the rest stay "C".
  setlocale(LC_MESSAGES, "");
  setlocale(LC_CTYPE, "");
  bindtextdomain(kDomain, LocaleDir().c_str());
  // The tools speak UTF-8 whatever the locale's character set.
  bind_textdomain_codeset(kDomain, "UTF-8");
  textdomain(kDomain);
}

const char* Tr(const char* message) { return dgettext(kDomain, message); }

Message ErrorText(int error) {
  static const locale_t english = newlocale(LC_ALL_MASK, "C", nullptr);
  const std::string shown = strerror(error);
  return {english != nullptr ? strerror_l(error, english) : shown, shown};
}

// The file system's errors are errno values here.
Message ErrorText(const std::error_code& error) {
  return error.category() == std::system_category() || error.category() == std::generic_category()
             ? ErrorText(error.value())
             : Message(error.message());
}

const char* TrPlural(const char* singular, const char* plural, unsigned long count) {
  return dngettext(kDomain, singular, plural, count);
}

}  // namespace kelvane::frontend
