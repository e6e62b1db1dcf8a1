#include "driver/kelvaned/options.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "driver/kelvaned/translation.h"

namespace kelvane::daemon {
namespace {

struct TimeoutOption {
  const char* name;
  int Timeouts::*field;
};

constexpr TimeoutOption kTimeoutOptions[] = {
    {"--frame-timeout", &Timeouts::frameMs},
    {"--idle-timeout", &Timeouts::idleMs},
};

// A timeout is a whole number of milliseconds, at most an hour.
constexpr unsigned long kLongestTimeoutMs = 3600000;

// A whole number from `least` to `most`, in decimal digits alone.
bool ParseNumber(const char* text, unsigned long least, unsigned long most, unsigned long* number) {
  if (text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long value = strtoul(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < least || value > most) return false;
  *number = value;
  return true;
}

// Takes one option and its value (null when the line ends after its
// name); false with the reason when it is wrong.
bool TakeOption(const char* name, const char* value, Options* options, std::string* error) {
  const bool known = strcmp(name, "--root") == 0 || strcmp(name, "--journal-records") == 0 ||
                     strcmp(name, kTimeoutOptions[0].name) == 0 ||
                     strcmp(name, kTimeoutOptions[1].name) == 0;
  if (!known) {
    *error = Format(Tr("unknown option %s"), name);
    return false;
  }
  if (value == nullptr) {
    // TRANSLATORS: %s is an option's name, such as --root.
    *error = Format(Tr("%s needs a value"), name);
    return false;
  }
  if (strcmp(name, "--root") == 0) {
    options->root = value;
    if (!options->root.empty()) return true;
    *error = Tr("--root needs a folder");
    return false;
  }
  unsigned long number = 0;
  if (strcmp(name, "--journal-records") == 0) {
    if (ParseNumber(value, 0, kMostJournalRecords, &number)) {
      options->journalRecords = static_cast<uint32_t>(number);
      return true;
    }
    *error = Format(Tr("--journal-records takes a number of changes, 0 to %u"),
                    static_cast<unsigned>(kMostJournalRecords));
    return false;
  }
  for (const TimeoutOption& option : kTimeoutOptions) {
    if (strcmp(name, option.name) != 0) continue;
    if (ParseNumber(value, 1, kLongestTimeoutMs, &number)) {
      options->timeouts.*option.field = static_cast<int>(number);
      return true;
    }
  }
  // TRANSLATORS: %s is an option's name, such as --frame-timeout.
  *error = Format(Tr("%s takes milliseconds, 1 to %lu"), name, kLongestTimeoutMs);
  return false;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const char* name = argv[i];
    if (strcmp(name, "--help") == 0 || strcmp(name, "-h") == 0) {
      options->help = true;
    } else if (strcmp(name, "--version") == 0) {
      options->version = true;
    } else if (!TakeOption(name, i + 1 < argc ? argv[++i] : nullptr, options, error)) {
      return false;
    }
  }
  if (options->help || options->version) return true;
  if (options->root.empty()) {
    *error = Tr("--root DIR is required");
    return false;
  }
  return true;
}

}  // namespace kelvane::daemon
