// The posix platform's files when another process puts its own file at a
// name just after the platform opened the file there, before it holds it:
// the file opened has lost its name, and is not handed out as the file of
// that name.
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "src/platform/platform.h"
#include "src/platform/unique_file_handle.h"
#include "tests/support/failing/failing_calls.h"
#include "tests/support/temp_folder.h"

namespace kelvane {
namespace {

struct Opening {
  const char* name;
  DWORD disposition;
};
void PrintTo(const Opening& value, std::ostream* out) { *out << value.name; }

class SwappedNameTest : public ::testing::TestWithParam<Opening> {
 protected:
  SwappedNameTest() : folder_(testing::MakeTempFolder("kelvane-swapped-")) {}
  ~SwappedNameTest() override { std::filesystem::remove_all(folder_); }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream file(folder_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  std::string folder_;
};

TEST_P(SwappedNameTest, TheFileOpenedIsNotHeldUnderTheNameOfAnother) {
  ASSERT_FALSE(folder_.empty());
  if (GetParam().disposition != CREATE_NEW) Write("list.data", "left over");
  Write("theirs", "theirs");
  const std::string name = folder_ + "/list.data";
  // Held files are checked by their status once locked, the first fstat of
  // an open.
  testing::BeforeNextCall("fstat", [&] {
    ASSERT_EQ(rename((folder_ + "/theirs").c_str(), name.c_str()), 0);
  });
  const UniqueFileHandle file(platform::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr,
                                                    GetParam().disposition,
                                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_FALSE(file.valid());
  EXPECT_EQ(Read("list.data"), "theirs") << "theirs is neither emptied nor written";
}

INSTANTIATE_TEST_SUITE_P(Openings, SwappedNameTest,
                         ::testing::Values(Opening{"New", CREATE_NEW},
                                           Opening{"LeftOver", TRUNCATE_EXISTING},
                                           Opening{"Existing", OPEN_EXISTING}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane
