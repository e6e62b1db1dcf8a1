// Reading a code line by line into a Secret: no byte behind the line is
// taken, and no byte cut off is left in memory.
#include "tools/kelvanectl/read_line.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvane::ctl {
namespace {

using frontend::Secret;
using terminal::LineRead;

// A stream of bytes that ReadLine reads one at a time; fails at `failAt`.
struct Source {
  // Bytes are handed out in order; next is the index of the one that follows, so after a read it
  // shows how much was consumed.
  std::string bytes;
  size_t next = 0;
  // The default, npos, is an index that next does not reach, so such a source does not fail.
  size_t failAt = std::string::npos;

  // The reader follows the convention of a read of one byte: 1 for a byte, 0 at the end, -1 for an
  // error. It captures this, so the Source has to outlive it.
  auto Reader() {
    return [this](char* byte) {
      if (next == failAt) return -1;
      if (next == bytes.size()) return 0;
      *byte = bytes[next++];
      return 1;
    };
  }
};

// Takes the length from the secret and not from a NUL, so a NUL inside would show up in a
// comparison.
std::string Text(const Secret& secret) { return std::string(secret.c_str(), secret.size()); }

TEST(ReadLineTest, ReadsTwoLinesAndNothingBehindThem) {
  // The first line ends in CR LF and the second in LF alone; neither ending becomes part of the
  // code. The rest stays in the source for whoever reads next, which a reader that buffers ahead
  // would break.
  Source source{"old code\r\nnew\nrest"};
  Secret first, second;
  ASSERT_EQ(ReadLine(source.Reader(), &first), LineRead::kLine);
  ASSERT_EQ(ReadLine(source.Reader(), &second), LineRead::kLine);
  EXPECT_EQ(Text(first), "old code");
  EXPECT_EQ(Text(second), "new");
  EXPECT_EQ(source.bytes.substr(source.next), "rest");
}

struct LineCase {
  std::string bytes;
  LineRead read;
  std::string line;
};
void PrintTo(const LineCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.bytes); }

class ReadLineCaseTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLineCaseTest, Reads) {
  Source source{GetParam().bytes};
  // The capacity of 8 is what the last two cases test: 12345678 just fits, and 123456789 has one
  // byte too many.
  Secret line(8);
  EXPECT_EQ(ReadLine(source.Reader(), &line), GetParam().read);
  // With another outcome the content of the line is left open, so the empty strings in those cases
  // are placeholders.
  if (GetParam().read == LineRead::kLine) {
    EXPECT_EQ(Text(line), GetParam().line);
  }
}

const LineCase kLines[] = {
    LineCase{"", LineRead::kEnd, ""},
    LineCase{"\n", LineRead::kLine, ""},  // an empty code is a code
    LineCase{"last", LineRead::kLine, "last"},
    LineCase{"a b\tc\n", LineRead::kLine, "a b\tc"},
    LineCase{"12345678\n", LineRead::kLine, "12345678"},
    LineCase{"123456789\n", LineRead::kTooLong, ""},
};

INSTANTIATE_TEST_SUITE_P(Lines, ReadLineCaseTest, ::testing::ValuesIn(kLines));

TEST(ReadLineTest, ReportsAnErrorOfTheInput) {
  // The reader gives a and b, then fails at index 2. The two bytes already taken must not be
  // passed off as a line.
  Source source{"abc\n", 0, 2};
  Secret line;
  EXPECT_EQ(ReadLine(source.Reader(), &line), LineRead::kError);
}

TEST(SecretTest, WipesWhatItCutsOff) {
  Secret secret(16);
  for (char c : std::string("secret\r")) ASSERT_TRUE(secret.Append(c));
  secret.SetLength(3);
  EXPECT_EQ(Text(secret), "sec");
  // Reads 8 bytes although the length is 3, to see the buffer behind the cut: the four bytes of
  // ret\r have to be zero. The capacity of 16 keeps this read inside the buffer.
  EXPECT_EQ(std::string(secret.c_str(), 8), std::string("sec\0\0\0\0\0", 8));
}

TEST(SecretTest, RefusesABytePastItsCapacity) {
  Secret secret(2);
  EXPECT_TRUE(secret.Append('a'));
  EXPECT_TRUE(secret.Append('b'));
  EXPECT_FALSE(secret.Append('c'));
  // The refused byte leaves the content and the length as they were.
  EXPECT_EQ(Text(secret), "ab");
}

TEST(SecretTest, ComparesAllItsBytes) {
  Secret a, b, c;
  for (char ch : std::string("code")) a.Append(ch), b.Append(ch), c.Append(ch);
  // c now begins with the whole of a and differs in length alone, so a comparison that stops at
  // the shorter secret would call them equal.
  c.Append('!');
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
}

}  // namespace
}  // namespace kelvane::ctl
