#include "driver/kelvaned/strict_modes.h"

#include <unistd.h>

#include "driver/kelvaned/translation.h"

namespace kelvane::daemon {

std::string InsecureBecause(const std::string& path, const struct stat& status) {
  const uid_t owner = geteuid();
  if (status.st_uid != owner) {
    // TRANSLATORS: the path, the uid that owns it, then kelvaned's uid
    // twice and the path again, in a chown command.
    return Format(Tr("%s belongs to uid %u, not to the user kelvaned runs as (uid %u), who alone "
                     "may change it. Give it to that user (chown %u %s) or serve another root."),
                  path.c_str(), static_cast<unsigned>(status.st_uid), static_cast<unsigned>(owner),
                  static_cast<unsigned>(owner), path.c_str());
  }
  const mode_t mode = status.st_mode & 07777;
  if ((mode & (S_IWGRP | S_IWOTH)) != 0) {
    // TRANSLATORS: the path, its mode in octal, and the path again, in a
    // chmod command.
    return Format(Tr("%s is writable by group or others (mode %04o): another user could replace "
                     "what it holds. Take their write access away (chmod go-w %s)."),
                  path.c_str(), static_cast<unsigned>(mode), path.c_str());
  }
  return {};
}

}  // namespace kelvane::daemon
