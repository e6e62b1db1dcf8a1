// Fresh folders for tests, on every host.
#ifndef KELVANE_TESTS_SUPPORT_TEMP_FOLDER_H
#define KELVANE_TESTS_SUPPORT_TEMP_FOLDER_H

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace kelvane::testing {

// A fresh folder under the temporary folder, the way mkdtemp makes one, on
// every host; empty when none could be made.
inline std::string MakeTempFolder(const std::string& prefix) {
  std::mt19937 random(std::random_device{}());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::error_code error;
    const auto folder =
        std::filesystem::temp_directory_path(error) / (prefix + std::to_string(random()));
    if (!error && std::filesystem::create_directory(folder, error)) return folder.string();
  }
  return "";
}

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_SUPPORT_TEMP_FOLDER_H
