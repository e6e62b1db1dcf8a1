// Paths from the driver's lists shown to a person: control characters and
// invalid bytes become visible escapes, everything else stays as it is.
#include "base/text/shown_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kelvane {
namespace {

struct ShownCase {
  std::string text;
  std::string shown;
};

class ShownTextTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownTextTest, ShowsControlsAndInvalidBytesEscaped) {
  EXPECT_EQ(ShownText(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ShownTextTest,
    ::testing::Values(
        ShownCase{"C:\\Data", "C:\\Data"},  // backslashes kept as they are
        ShownCase{"D:\\\xE6\xB5\x8B\xE8\xAF\x95", "D:\\\xE6\xB5\x8B\xE8\xAF\x95"},  // D:\测试
        ShownCase{"it's", "it's"},
        ShownCase{"/srv/evil\r/home/shared", "$'/srv/evil\\r/home/shared'"},
        ShownCase{"/a\r\n/forged", "$'/a\\r\\n/forged'"},
        ShownCase{"/x\x1B]52;c;aGk=\x07", "$'/x\\e]52;c;aGk=\\x07'"},  // OSC 52
        ShownCase{"C:\\a\x1B[2Jb", "$'C:\\\\a\\e[2Jb'"},
        ShownCase{"tab\there 'q'", "$'tab\\there \\'q\\''"}, ShownCase{"del\x7F", "$'del\\x7f'"},
        ShownCase{"c1\xC2\x9B"
                  "31m",
                  "$'c1\\u009b31m'"},  // U+009B, the 8-bit CSI: \x is for bytes alone
        ShownCase{"bad\xFF\xC3", "$'bad\\xff\\xc3'"},
        ShownCase{"over\xC0\xAF", "$'over\\xc0\\xaf'"},  // an overlong '/'
        ShownCase{"surrogate\xED\xA0\x80", "$'surrogate\\xed\\xa0\\x80'"},
        ShownCase{"$'\\n'", "$'$\\'\\\\n\\''"},  // looks quoted: quoted too
        // Blanks that would read as another path, or none.
        ShownCase{" C:\\lead", "$' C:\\\\lead'"}, ShownCase{"/trail ", "$'/trail '"},
        ShownCase{"/ideographic\xE3\x80\x80space", "$'/ideographic\xE3\x80\x80space'"},
        ShownCase{"/inner space", "/inner space"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(ShownTextTest, NoControlByteIsLeftAndNoTwoTextsLookAlike) {
  std::set<std::string> shown;
  for (int first = 0; first < 256; ++first) {
    for (const char* tail : {"", "\n", "'", "\\"}) {
      const std::string text = std::string("$'") + static_cast<char>(first) + tail;
      for (const std::string& candidate : {text, text.substr(2)}) {
        const std::string out = ShownText(candidate);
        EXPECT_FALSE(HoldsControlOrInvalid(out)) << out;
        EXPECT_TRUE(shown.insert(out).second) << "shown twice: " << out;
      }
    }
  }
}

}  // namespace
}  // namespace kelvane
