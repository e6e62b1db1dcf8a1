// Environment variables the tests change, put back as they were.
#ifndef KELVANE_TESTS_SUPPORT_SAVED_VARIABLE_H
#define KELVANE_TESTS_SUPPORT_SAVED_VARIABLE_H

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace kelvane::testing {

// Restores an environment variable when it goes out of scope.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    const char* value = getenv(name);
    if (value != nullptr) value_ = value;
  }
  ~SavedVariable() {
    if (value_) {
      setenv(name_, value_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  SavedVariable(const SavedVariable&) = delete;
  SavedVariable& operator=(const SavedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> value_;
};

// This user's home folder in the user database, whatever HOME says.
inline std::string DatabaseHome() {
  const passwd* entry = getpwuid(geteuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_SUPPORT_SAVED_VARIABLE_H
