// Paths from the driver's lists shown to a person: control characters and
// invalid bytes become visible escapes, everything else stays as it is.
#include "base/text/shown_text.h"

#include "base/text/read_shown.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kelvane {
namespace {

// Exercises both directions of the shown form of a path. A text stays bare unless it holds
// controls, invalid bytes, direction marks or misleading blanks, or already looks quoted; then it
// is wrapped as $'...' with escapes. One table fixes exact spellings, and a sweep over byte values
// looks for leftover controls and for two texts shown alike. The read tests send ShownText's
// output through ReadShown into pieces and back through ShownPieces and NameOf, and a last table
// fixes which malformed forms are refused and at what offset.
struct ShownCase {
  std::string text;
  std::string shown;
};

class ShownTextTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownTextTest, ShowsControlsAndInvalidBytesEscaped) {
  EXPECT_EQ(ShownText(GetParam().text), GetParam().shown);
}

// Once a text is quoted, its backslashes and quotes need escapes too: C:\Data stays bare, while
// C:\a followed by ESC comes out as $'C:\\a\e[2Jb'. The c1 literal is split because a C++ hex
// escape takes every hex digit after it, so \x9B31 would be read as one escape.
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
        // Direction controls: U+202E would show "/evil" as "/live".
        ShownCase{"/\xE2\x80\xAE" "live", "$'/\\u202elive'"},
        ShownCase{"a\xE2\x81\xA6" "b\xE2\x81\xA9\xD8\x9C", "$'a\\u2066b\\u2069\\u061c'"},
        ShownCase{"\xE2\x80\x8F\xE2\x80\x8E", "$'\\u200f\\u200e'"},
        ShownCase{"bad\xFF\xC3", "$'bad\\xff\\xc3'"},
        ShownCase{"over\xC0\xAF", "$'over\\xc0\\xaf'"},  // an overlong '/'
        ShownCase{"surrogate\xED\xA0\x80", "$'surrogate\\xed\\xa0\\x80'"},
        ShownCase{"$'\\n'", "$'$\\'\\\\n\\''"},  // looks quoted: quoted too
        // Blanks that would read as another path, or none.
        ShownCase{" C:\\lead", "$' C:\\\\lead'"}, ShownCase{"/trail ", "$'/trail '"},
        ShownCase{"/ideographic\xE3\x80\x80space", "$'/ideographic\xE3\x80\x80space'"},
        ShownCase{"/inner space", "/inner space"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Each byte value meets four tails, with and without a leading $', which gives 256 * 4 * 2 = 2048
// distinct inputs. No input repeats, so a failed insertion means that two different texts were
// shown alike.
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

// The pieces' bytes one after another: text as UTF-8, a byte as itself.
std::string Joined(const std::vector<TextPiece>& pieces) {
  std::string bytes;
  for (const TextPiece& piece : pieces) bytes += piece.text;
  return bytes;
}

// Whatever is shown names itself again: every byte after every quoting
// character, and every text above.
TEST(ReadShownTest, ReadsBackWhatIsShown) {
  std::vector<std::string> texts = {"/inv/a\xFF", "/inv/a\x81", "c1\xC2\x9B", "$'x", "/x'\\",
                                    " lead", std::string("/a\0b", 4),
                                    "/\xE2\x80\xAE" "live\xE2\x81\xA9"};
  for (int byte = 0; byte < 256; ++byte) {
    for (const char* around : {"", "'", "\\", "$'"}) {
      // The character behind the byte starts with 0xE4, which is no continuation byte, so every
      // value from 0x80 up stands here as an invalid byte and must survive as itself.
      texts.push_back(std::string(around) + static_cast<char>(byte) + "\xE4\xB8\xAD");
    }
  }
  for (const std::string& text : texts) {
    std::vector<TextPiece> pieces;
    size_t at = 0;
    const std::string shown = ShownText(text);
    ASSERT_EQ(ReadShown(shown, &pieces, &at), ShownForm::kRead) << shown;
    EXPECT_EQ(Joined(pieces), text) << shown;
    EXPECT_EQ(ShownPieces(pieces), shown);
    // NameOf works on the first reading, still in pieces. The check after this would find the
    // bytes doubled if ReadShown added to the vector instead of replacing what it held.
    EXPECT_EQ(ReadShown(NameOf(pieces), &pieces, &at), ShownForm::kRead);
    EXPECT_EQ(Joined(pieces), text) << shown;
  }
}

TEST(ReadShownTest, TellsBytesFromCharactersAndTakesABareTextAsItStands) {
  std::vector<TextPiece> pieces;
  size_t at = 0;
  // \xff alone is no UTF-8 and becomes a byte piece of its own, but \x41 is plain A and joins the
  // character and the ESC behind it. Hence three pieces: /a, then 0xFF, then the rest as one text.
  ASSERT_EQ(ReadShown("$'/a\\xff\\x41\\u4e2d\\e'", &pieces, &at), ShownForm::kRead);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].text, "/a");
  EXPECT_TRUE(pieces[1].byte);
  EXPECT_EQ(pieces[1].text, "\xFF");
  EXPECT_FALSE(pieces[2].byte);
  EXPECT_EQ(pieces[2].text, "A\xE4\xB8\xAD\x1B");
  // Not quoted: as it stands, backslashes and all.
  ASSERT_EQ(ReadShown("C:\\x\\n'", &pieces, &at), ShownForm::kRead);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].text, "C:\\x\\n'");
  EXPECT_EQ(NameOf(pieces), "C:\\x\\n'");
}

struct MalformedCase {
  std::string text;
  ShownForm form;
  // Offset in bytes, the leading $' included: the backslash of a bad escape, the quote that closed
  // too early, or the text's length when no closing quote comes.
  size_t at;
};

class MalformedFormTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedFormTest, IsRefusedWithWhereItGoesWrong) {
  std::vector<TextPiece> pieces;
  // No case expects 0, so a refusal that left the offset unset would fail.
  size_t at = 0;
  EXPECT_EQ(ReadShown(GetParam().text, &pieces, &at), GetParam().form);
  EXPECT_EQ(at, GetParam().at);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, MalformedFormTest,
    ::testing::Values(MalformedCase{"$'", ShownForm::kUnclosed, 2},
                      MalformedCase{"$'/a", ShownForm::kUnclosed, 4},
                      MalformedCase{"$'/a\\'", ShownForm::kUnclosed, 6},  // \' is no end
                      MalformedCase{"$'/a\\", ShownForm::kUnclosed, 5},
                      MalformedCase{"$'/a'b'", ShownForm::kAfterClosing, 4},
                      MalformedCase{"$'/a''", ShownForm::kAfterClosing, 4},
                      MalformedCase{"$'/a\\q'", ShownForm::kUnknownEscape, 4},
                      MalformedCase{"$'\\a'", ShownForm::kUnknownEscape, 2},  // bash's bell
                      MalformedCase{"$'/a\\x4'", ShownForm::kBadDigits, 4},
                      MalformedCase{"$'/a\\xg0'", ShownForm::kBadDigits, 4},
                      MalformedCase{"$'/a\\u12'", ShownForm::kBadDigits, 4},
                      MalformedCase{"$'\\ud800'", ShownForm::kNoCharacter, 2}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace kelvane
