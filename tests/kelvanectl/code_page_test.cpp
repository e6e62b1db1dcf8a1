// Paths and codes between UTF-8 and code page 936, and the checks that
// refuse a path before it is sent.
#include "tools/kelvanectl/code_page.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tools/kelvanectl/paths.h"

namespace kelvanectl {
namespace {

// 中文路径 and the euro sign, which code page 936 holds in one byte.
constexpr char kUtf8Text[] = "C:\\\xE4\xB8\xAD\xE6\x96\x87\xE8\xB7\xAF\xE5\xBE\x84\xE2\x82\xAC";
constexpr char kGbkText[] = "C:\\\xD6\xD0\xCE\xC4\xC2\xB7\xBE\xB6\x80";
constexpr char kEmoji[] = "\xF0\x9F\x98\x80";  // U+1F600, not in the code page
constexpr char kCjk[] = "\xE4\xB8\xAD";        // 中: three bytes of UTF-8, two of GBK

TEST(CodePageTest, ConvertsBothWays) {
  std::string encoded;
  ASSERT_EQ(EncodePath(kUtf8Text, &encoded), PathCheck::kFits);
  EXPECT_EQ(encoded, kGbkText);
  EXPECT_EQ(FromCodePage(kGbkText), std::string(kUtf8Text));
}

TEST(CodePageTest, ReplacesBytesThatAreNoTextAndGoesOn) {
  // 0xFF is no lead byte; 0xD6 at the end is a cut-off pair.
#if defined(_WIN32)
  // Windows' own table maps 0xFF to U+F8F5, the cut-off pair to '?'.
  EXPECT_EQ(FromCodePage("a\xFF"
                         "b\xD6"),
            std::string("a\xEF\xA3\xB5"
                        "b?"));
#else
  EXPECT_EQ(FromCodePage("a\xFF"
                         "b\xD6"),
            std::string("a\xEF\xBF\xBD"
                        "b\xEF\xBF\xBD"));
#endif
}

TEST(CodePageTest, WritesNoMoreThanUtf8Took) {
  // The caller's buffer is text.size() bytes; a guard behind it stays.
  const std::string text = std::string(kCjk) + "a" + kCjk;
  std::string out(text.size() + 1, '\x5A');
  size_t length = 0;
  ASSERT_EQ(ToCodePage(text, out.data(), &length), Encoding::kDone);
  EXPECT_EQ(out.substr(0, length),
            "\xD6\xD0"
            "a\xD6\xD0");
  EXPECT_EQ(out.back(), '\x5A');
}

struct PathCase {
  std::string text;
  PathCheck check;
  size_t encodedLength;
};
void PrintTo(const PathCase& path, std::ostream* out) {
  *out << DescribePathCheck(path.check, path.encodedLength) << ", " << path.text.size()
       << " bytes of UTF-8";
}

class PathCheckTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathCheckTest, RefusesWhatCannotBeSent) {
  std::string encoded;
  EXPECT_EQ(EncodePath(GetParam().text, &encoded), GetParam().check);
  if (GetParam().check == PathCheck::kFits || GetParam().check == PathCheck::kTooLong) {
    EXPECT_EQ(encoded.size(), GetParam().encodedLength);
  }
}

std::string Repeat(const std::string& text, size_t times) {
  std::string repeated;
  for (size_t i = 0; i < times; ++i) repeated += text;
  return repeated;
}

const PathCase kPaths[] = {
    PathCase{"/srv/data", PathCheck::kFits, 9},
    PathCase{"", PathCheck::kEmpty, 0},
    PathCase{std::string("/a\0b", 4), PathCheck::kNulByte, 0},
    PathCase{std::string("/srv/") + kEmoji, PathCheck::kNotInCodePage, 0},
    PathCase{"/srv/\xC3\x28", PathCheck::kNotUtf8, 0},
    PathCase{"/srv/\xE4\xB8", PathCheck::kNotUtf8, 0},
    PathCase{std::string(255, 'a'), PathCheck::kFits, 255},
    PathCase{std::string(256, 'a'), PathCheck::kTooLong, 256},
    // 382 bytes of UTF-8 are 255 of GBK: the limit counts the code page.
    PathCase{Repeat(kCjk, 127) + "a", PathCheck::kFits, 255},
    PathCase{Repeat(kCjk, 128), PathCheck::kTooLong, 256},
};

INSTANTIATE_TEST_SUITE_P(Paths, PathCheckTest, ::testing::ValuesIn(kPaths));

TEST(PathCheckTest, DescribesTheLengthInTheCodePage) {
  EXPECT_EQ(DescribePathCheck(PathCheck::kTooLong, 256),
            "is 256 bytes in " + CodePageName() + ", more than 255");
  EXPECT_EQ(DescribePathCheck(PathCheck::kNotInCodePage, 0),
            "holds characters that " + CodePageName() + " cannot hold");
}

class PathFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& content) {
    std::ofstream(file_, std::ios::binary) << content;
    return file_;
  }
  ~PathFileTest() override { remove(file_.c_str()); }

  // A name of this test's own: ctest runs the tests of a suite side by side.
  std::string file_ = ::testing::TempDir() + "kelvanectl-paths-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
};

TEST_F(PathFileTest, TakesOneLinePerPathAndSaysWhereEachCameFrom) {
  const std::string file = Write("\xEF\xBB\xBF/a\r\n\n/b c\n/d");
  std::vector<PathSource> paths;
  std::string error;
  ASSERT_TRUE(ReadPathFile(file, &paths, &error)) << error;
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0].text, "/a");
  EXPECT_EQ(paths[0].origin, file + ":1");
  EXPECT_EQ(paths[1].text, "/b c");
  EXPECT_EQ(paths[1].origin, file + ":3");
  EXPECT_EQ(paths[2].text, "/d");
}

TEST_F(PathFileTest, NamesAFileThatCannotBeRead) {
  std::vector<PathSource> paths;
  std::string error;
  EXPECT_FALSE(ReadPathFile("/nonexistent/paths.txt", &paths, &error));
  EXPECT_EQ(error, "cannot read /nonexistent/paths.txt: No such file or directory");
}

}  // namespace
}  // namespace kelvanectl
