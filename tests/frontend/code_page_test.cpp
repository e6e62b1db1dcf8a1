// Text between UTF-8, UTF-16 and code page 936, and the checks that refuse
// a path before it is sent.
#include "tools/frontend/code_page.h"

#include <gtest/gtest.h>

#include "tools/frontend/paths.h"

namespace kelvane::frontend {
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
  EXPECT_EQ(PathText(kGbkText), std::string(kUtf8Text));
  EXPECT_EQ(ShownPath(kGbkText), std::string(kUtf8Text));
  EXPECT_TRUE(IsCodePageText(kGbkText));
}

// Each byte that is no text in the code page stands alone, as \xHH, and
// the text around it is kept: no two entries look alike, and each reads
// back as its bytes.
struct BytesCase {
  std::string bytes;
  std::string shown;
};

class BytesThatAreNoTextTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(BytesThatAreNoTextTest, ShowAsEscapesAndReadBackAsThemselves) {
  const BytesCase& given = GetParam();
  EXPECT_EQ(ShownPath(given.bytes), given.shown);
  EXPECT_FALSE(IsCodePageText(given.bytes));
  EXPECT_EQ(PathText(given.bytes), given.shown);
  std::string encoded;
  ASSERT_EQ(EncodePath(given.shown, &encoded), PathCheck::kFits);
  EXPECT_EQ(encoded, given.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, BytesThatAreNoTextTest,
    ::testing::Values(
        // 0xFF is no character of code page 936: for iconv, and for Wine's
        // MultiByteToWideChar when it is asked to be strict.
        BytesCase{"/inv/a\xFF", "$'/inv/a\\xff'"},
        BytesCase{"/inv/\xFF\xFF\xD6\xD0", "$'/inv/\\xff\\xff\xE4\xB8\xAD'"},  // then 中
        BytesCase{"/inv/a\x81", "$'/inv/a\\x81'"},  // a lead byte cut off at the end
        BytesCase{"/inv/a\x81 b", "$'/inv/a\\x81 b'"},  // a lead byte before no trail byte
        // 0x81 0x5C is a character (乗), 0x81 0x27 none.
        BytesCase{"/it's\x81'", "$'/it\\'s\\x81\\''"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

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

// The same text as UTF-16.
const std::u16string kUtf16Text = u"C:\\\u4E2D\u6587\u8DEF\u5F84\u20AC";

TEST(CodePageTest, ConvertsUtf16BothWays) {
  std::string out(CodePageRoom(kUtf16Text), '\0');
  size_t length = 0;
  ASSERT_EQ(ToCodePage(kUtf16Text, out.data(), &length), Encoding::kDone);
  EXPECT_EQ(out.substr(0, length), kGbkText);
}

TEST(CodePageTest, TellsInvalidUtf16FromACharacterTheCodePageLacks) {
  std::string out(8, '\0');
  size_t length = 0;
  EXPECT_EQ(ToCodePage(std::u16string(u"a\xD800"), out.data(), &length), Encoding::kInvalidText);
  EXPECT_EQ(ToCodePage(std::u16string(u"\U0001F600"), out.data(), &length),
            Encoding::kNotInCodePage);
  EXPECT_EQ(ToCodePage(std::u16string(), out.data(), &length), Encoding::kDone);
  EXPECT_EQ(length, 0u);
}

// A NUL would cut the text short in the library: "abc\0tail" would be sent
// as "abc", "\0tail" as the empty text. Refused in either form, wherever
// it stands.
TEST(CodePageTest, RefusesTextHoldingANul) {
  for (const std::string& text : {std::string("abc\0Long-Secret-Tail", 20),
                                  std::string("\0Long-Secret", 12), std::string("tail\0", 5)}) {
    std::string out(text.size(), '\x5A');
    size_t length = 9;
    EXPECT_EQ(ToCodePage(text, out.data(), &length), Encoding::kNulByte) << text.size();
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(out, std::string(text.size(), '\x5A')) << "nothing converted";
    const std::u16string wide(text.begin(), text.end());
    std::string wideOut(CodePageRoom(wide), '\0');
    EXPECT_EQ(ToCodePage(wide, wideOut.data(), &length), Encoding::kNulByte);
  }
}

TEST(CodePageTest, ConvertsBetweenUtf8AndUtf16) {
  EXPECT_EQ(Utf8ToUtf16(kUtf8Text), kUtf16Text);
  EXPECT_EQ(Utf16ToUtf8(kUtf16Text), std::string(kUtf8Text));
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), std::string(kEmoji));
  EXPECT_EQ(Utf8ToUtf16("\xC3\x28"), std::nullopt);
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xDC00')), std::nullopt);
  EXPECT_EQ(Utf8ToUtf16(""), std::u16string());
}

struct PathCase {
  std::string text;
  PathCheck check;
  size_t encodedLength;
};
void PrintTo(const PathCase& path, std::ostream* out) {
  *out << DescribePathCheck(path.check, {path.text, std::string(path.encodedLength, 'x')}) << ", "
       << path.text.size()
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
    PathCase{"/srv/evil\r/home/shared", PathCheck::kControlCharacter, 0},
    PathCase{"/a\r\n/forged", PathCheck::kControlCharacter, 0},
    PathCase{"/x\x1B]52;c;aGk=\x07", PathCheck::kControlCharacter, 0},
    PathCase{"/tab\there", PathCheck::kControlCharacter, 0},
    PathCase{std::string("/srv/") + kEmoji, PathCheck::kNotInCodePage, 0},
    PathCase{"/srv/\xC3\x28", PathCheck::kNotUtf8, 0},
    PathCase{"/srv/\xE4\xB8", PathCheck::kNotUtf8, 0},
    PathCase{std::string(255, 'a'), PathCheck::kFits, 255},
    PathCase{std::string(256, 'a'), PathCheck::kTooLong, 256},
    // 382 bytes of UTF-8 are 255 of GBK: the limit counts the code page.
    PathCase{Repeat(kCjk, 127) + "a", PathCheck::kFits, 255},
    PathCase{Repeat(kCjk, 128), PathCheck::kTooLong, 256},
    // The quoted form, read as its bytes, then checked as any path.
    PathCase{"$'/srv/\\u4e2d\\x81\\\\'", PathCheck::kFits, 9},
    PathCase{"$''", PathCheck::kEmpty, 0},
    PathCase{"$'/a\\x00b'", PathCheck::kNulByte, 0},
    PathCase{"$'/a\\r\\n/forged'", PathCheck::kControlCharacter, 0},
    PathCase{"$'/srv/\\e[2J'", PathCheck::kControlCharacter, 0},
    PathCase{"$'/srv/\xF0\x9F\x98\x80'", PathCheck::kNotInCodePage, 0},
    PathCase{"$'/srv/\xC3\x28'", PathCheck::kNotUtf8, 0},
    PathCase{"$'/srv/\\q'", PathCheck::kMalformed, 0},
    PathCase{"$'" + Repeat("\\xff", 255) + "'", PathCheck::kFits, 255},
    PathCase{"$'" + Repeat("\\xff", 256) + "'", PathCheck::kTooLong, 256},
};

INSTANTIATE_TEST_SUITE_P(Paths, PathCheckTest, ::testing::ValuesIn(kPaths));

TEST(PathCheckTest, DescribesTheLengthInTheCodePage) {
  EXPECT_EQ(DescribePathCheck(PathCheck::kTooLong, {Repeat(kCjk, 128), std::string(256, 'x')}),
            "is too long in GBK: 256 bytes, more than 255");
}

// The first character that GBK lacks, named with its code point: those of
// GB18030 beyond GBK (in the BMP and beyond it), one of another script, and
// one after a character that GBK holds (the euro sign).
struct UnheldCase {
  std::string path;
  std::string description;
};

class UnheldCharacterTest : public ::testing::TestWithParam<UnheldCase> {};

TEST_P(UnheldCharacterTest, IsNamedWithItsCodePoint) {
  const UnheldCase& unheld = GetParam();
  std::string encoded;
  ASSERT_EQ(EncodePath(unheld.path, &encoded), PathCheck::kNotInCodePage);
  EXPECT_EQ(DescribePathCheck(PathCheck::kNotInCodePage, {unheld.path, encoded}),
            "holds the character " + unheld.description + ", which GBK cannot hold");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UnheldCharacterTest,
    ::testing::Values(UnheldCase{"/srv/\xE4\xB6\xAE", "\xE4\xB6\xAE (U+4DAE)"},         // 䶮
                      UnheldCase{"/a/\xF0\xA0\x80\x80" "b", "\xF0\xA0\x80\x80 (U+20000)"},  // 𠀀
                      UnheldCase{"C:\\\xE3\xB5\x98", "\xE3\xB5\x98 (U+3D58)"},        // 㵘
                      UnheldCase{"/x/\xE0\xB8\x81", "\xE0\xB8\x81 (U+0E01)"},            // ก
                      UnheldCase{std::string("/\xE2\x82\xAC/") + kEmoji, std::string(kEmoji) + " (U+1F600)"}));

}  // namespace
}  // namespace kelvane::frontend
