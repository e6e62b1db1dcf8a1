// Paths from a --from file, and relative paths made absolute.
#include "tools/kelvanectl/path_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kelvane::ctl {
namespace {

class PathFileTest : public ::testing::Test {
 protected:
  // Binary mode keeps the line ends as given, where Windows would otherwise write \r\n for \n. The
  // stream is a temporary, so it is flushed and closed before the path is returned to be read.
  std::string Write(const std::string& content) {
    std::ofstream(file_, std::ios::binary) << content;
    return file_;
  }
  // The result of remove is ignored, since a test that did not call Write has no file to delete.
  ~PathFileTest() override { remove(file_.c_str()); }

  // A name of this test's own: ctest runs the tests of a suite side by side.
  std::string file_ = ::testing::TempDir() + "kelvanectl-paths-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
};

TEST_F(PathFileTest, TakesOneLinePerPathAndSaysWhereEachCameFrom) {
  const std::string file = Write("\xEF\xBB\xBF/a\r\n\n# a comment\n/b c\n/d");
  std::vector<PathSource> paths;
  frontend::Message error;
  ASSERT_TRUE(ReadPathFile(file, &paths, &error)) << error.english;
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0].text, "/a");
  EXPECT_EQ(paths[0].origin, file + ":1");
  EXPECT_EQ(paths[1].text, "/b c");
  EXPECT_EQ(paths[1].origin, file + ":4");
  EXPECT_EQ(paths[2].text, "/d");
}

TEST_F(PathFileTest, NamesAFileThatCannotBeRead) {
  std::vector<PathSource> paths;
  frontend::Message error;
  EXPECT_FALSE(ReadPathFile("/nonexistent/paths.txt", &paths, &error));
  EXPECT_EQ(error.english, "cannot read /nonexistent/paths.txt: No such file or directory");
}

TEST(MakeAbsoluteTest, PutsTheCurrentDirectoryBeforeARelativePath) {
  const std::string here = std::filesystem::current_path().u8string();
  const std::string separator(1, std::filesystem::path::preferred_separator);
  EXPECT_EQ(MakeAbsolute("data"), here + separator + "data");
  EXPECT_EQ(MakeAbsolute("./a/../b"), here + separator + "b");
  EXPECT_EQ(MakeAbsolute(""), "");
}

TEST(MakeAbsoluteTest, TakesAnAbsolutePathAsItStands) {
  // A drive path counts as absolute on other systems too, and its .. is not resolved, unlike the
  // one in a relative path above.
  EXPECT_EQ(MakeAbsolute("C:\\data\\..\\x"), "C:\\data\\..\\x");
#if !defined(_WIN32)
  EXPECT_EQ(MakeAbsolute("/srv/./a"), "/srv/./a");
  EXPECT_EQ(MakeAbsolute("\\\\server\\share"), "\\\\server\\share");
#endif
}

}  // namespace
}  // namespace kelvane::ctl
