/*
 * Looks messages up in a domain named at each call, which StartCatalogue binds to the folder
 * LocaleDir finds.
 */
#include "base/gettext/catalogue.h"

#include <libintl.h>
#include <limits.h>
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace kelvane::gettext {
namespace {

constexpr char kDomain[] = "kelvane";

std::string LocaleDir() {
  const char* dir = getenv("KELVANE_LOCALEDIR");
  // A variable set but empty counts as unset.
  if (dir != nullptr && dir[0] != '\0') return dir;
  char program[PATH_MAX];
  // readlink writes no terminating null, so the string below is built from the length it returns.
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return "/usr/share/locale";
  const std::string path(program, static_cast<size_t>(length));
  // Cuts the program's name, then its folder: /opt/k/bin/tool ends as /opt/k/share/locale.
  const std::string bin = path.substr(0, path.rfind('/'));
  return bin.substr(0, bin.rfind('/')) + "/share/locale";
}

}  // namespace

void StartCatalogue() {
  setlocale(LC_MESSAGES, "");
  bindtextdomain(kDomain, LocaleDir().c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  textdomain(kDomain);
}

const char* Tr(const char* message) { return dgettext(kDomain, message); }

const char* TrPlural(const char* singular, const char* plural, unsigned long count) {
  return dngettext(kDomain, singular, plural, count);
}

}  // namespace kelvane::gettext
