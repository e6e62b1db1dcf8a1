// A fake platform whose system directory is a fresh temporary folder, with
// helpers to script a list and to look at the export files it gives.
#ifndef KELVANE_TESTS_SUPPORT_SYSTEM_DIRECTORY_TEST_H
#define KELVANE_TESTS_SUPPORT_SYSTEM_DIRECTORY_TEST_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kelvane.h"
#include "tests/support/fake_test.h"
#include "tests/support/temp_folder.h"
#include "wire/control_codes.h"

namespace kelvane::testing {

using Slots = std::vector<std::pair<std::uint32_t, std::string>>;

// A snapshot as the driver delivers it: each text at the start of its slot,
// every other byte zero. A text of 256 bytes fills its slot without a NUL.
inline std::vector<std::uint8_t> Snapshot(const Slots& slots) {
  std::vector<std::uint8_t> snapshot(kSnapshotLength, 0);
  for (const auto& [slot, text] : slots) {
    std::memcpy(snapshot.data() + slot * kSlotLength, text.data(), text.size());
  }
  return snapshot;
}

// The texts of every entry of a snapshot, by position.
inline std::vector<std::string> Entries(const char* snapshot) {
  std::vector<std::string> entries;
  for (int position = 0; position < GetFileListSize(snapshot); ++position) {
    entries.emplace_back(GetFileInFileList(snapshot, position));
  }
  return entries;
}

class SystemDirectoryTest : public FakeTest {
 protected:
  SystemDirectoryTest() {
    directory = MakeTempFolder("kelvane-lists-");
    if (directory.empty()) ADD_FAILURE() << "no temporary folder";
    fake.SetSystemDirectory(directory);
  }
  ~SystemDirectoryTest() override { std::filesystem::remove_all(directory); }

  std::string PathOf(const std::string& name) const { return directory + "/" + name; }

  // The bytes of a file in the folder; none when it does not exist.
  std::optional<std::string> Read(const std::string& name) const {
    std::ifstream file(PathOf(name), std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }

  // The names in the folder, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string directory;
};

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_SUPPORT_SYSTEM_DIRECTORY_TEST_H
