#include "base/gettext/catalogue.h"

#include <libintl.h>
#include <limits.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "base/gettext/conversions.h"

namespace kelvane::gettext {
namespace {

constexpr char kDomain[] = "kelvane";

// Neither the folder nor a language that is a path is taken from the
// environment of a program that runs with more rights than its caller
// (set-user-ID, capabilities): secure_getenv gives it nothing there.
std::string LocaleDir() {
  const char* dir = secure_getenv("KELVANE_LOCALEDIR");
  if (dir != nullptr && dir[0] != '\0') return dir;
  char program[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return "/usr/share/locale";
  const std::string path(program, static_cast<size_t>(length));
  const std::string bin = path.substr(0, path.rfind('/'));
  return bin.substr(0, bin.rfind('/')) + "/share/locale";
}

}  // namespace

void StartCatalogue() {
  const char* language = getenv("LANGUAGE");
  if (language != nullptr && strchr(language, '/') != nullptr &&
      secure_getenv("LANGUAGE") == nullptr) {
    unsetenv("LANGUAGE");
  }
  setlocale(LC_MESSAGES, "");
  bindtextdomain(kDomain, LocaleDir().c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  textdomain(kDomain);
}

// Every message is a printf format or plain text: a translation that takes
// other arguments than its key gives way to the key (in English).
const char* Tr(const char* message) {
  const char* translation = dgettext(kDomain, message);
  return SameConversions(message, translation) ? translation : message;
}

const char* TrPlural(const char* singular, const char* plural, unsigned long count) {
  const char* english = count == 1 ? singular : plural;
  const char* translation = dngettext(kDomain, singular, plural, count);
  return SameConversions(english, translation) ? translation : english;
}

}  // namespace kelvane::gettext
