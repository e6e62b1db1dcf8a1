#include "driver/kelvaned/strict_modes.h"

#include <stdio.h>
#include <unistd.h>

namespace kelvane::daemon {

std::string InsecureBecause(const std::string& path, const struct stat& status) {
  const uid_t owner = geteuid();
  if (status.st_uid != owner) {
    return path + " belongs to uid " + std::to_string(status.st_uid) +
           ", not to the user kelvaned runs as (uid " + std::to_string(owner) +
           "), who alone may change it. Give it to that user (chown " + std::to_string(owner) +
           " " + path + ") or serve another root.";
  }
  const mode_t mode = status.st_mode & 07777;
  if ((mode & (S_IWGRP | S_IWOTH)) != 0) {
    char octal[8];
    snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode));
    return path + " is writable by group or others (mode " + octal +
           "): another user could replace what it holds. Take their write access away (chmod "
           "go-w " +
           path + ").";
  }
  return {};
}

}  // namespace kelvane::daemon
