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
  const Failure failure = ReadPathFile(file, &paths);
  ASSERT_FALSE(failure) << failure.message.english;
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0].text, "/a");
  EXPECT_EQ(paths[0].origin, file + ":1");
  EXPECT_EQ(paths[1].text, "/b c");
  EXPECT_EQ(paths[1].origin, file + ":4");
  EXPECT_EQ(paths[2].text, "/d");
}

TEST_F(PathFileTest, NamesAFileThatCannotBeRead) {
  std::vector<PathSource> paths;
  const Failure failure = ReadPathFile("/nonexistent/paths.txt", &paths);
  EXPECT_EQ(failure.status, kExitNoInput);
  EXPECT_EQ(failure.message.english, "cannot read /nonexistent/paths.txt: No such file or directory");
}

// A file saved as GBK (财务, "finance", as Notepad saves it on a Chinese
// system) is told apart from UTF-8 and from bytes that are neither, whose
// paths are refused one by one later.
TEST_F(PathFileTest, TellsAFileSavedAsGbkHowToConvertIt) {
  const struct {
    std::string content;
    bool gbk;
  } kFiles[] = {
      {"D:\\\xB2\xC6\xCE\xF1\r\n", true},
      {"D:\\\xE8\xB4\xA2\xE5\x8A\xA1\n", false},  // the same in UTF-8
      {"/a/\xFF\n", false},
  };
  for (const auto& saved : kFiles) {
    std::vector<PathSource> paths;
    const Failure failure = ReadPathFile(Write(saved.content), &paths);
    if (!saved.gbk) {
      EXPECT_FALSE(failure) << failure.message.english;
      EXPECT_EQ(paths.size(), 1u);
      continue;
    }
    EXPECT_EQ(failure.status, kExitData);
    EXPECT_EQ(failure.message.english, file_ + " is not UTF-8 text, but reads as GBK: convert it "
                                       "first with iconv -f GBK -t UTF-8 " + file_ + " -o " +
                                       file_ + ".utf8");
    EXPECT_TRUE(paths.empty());
  }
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
