// Every result of every command in words, and the exit code it gives.
#include "tools/kelvanectl/outcome.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvanectl {
namespace {

// The result and the sent flag pick the word together: object add with 0 is unrecognised when the
// request was sent, but unreachable with exit code 69 when it was not.
struct Case {
  const char* command;
  int result;
  bool sent;
  const char* word;
  int exitCode;
};
// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing parameter,
// which it would otherwise print as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.command << " " << c.result << (c.sent ? " sent" : " not sent");
}

class InterpretTest : public ::testing::TestWithParam<Case> {};

TEST_P(InterpretTest, NamesTheResult) {
  const Command* command = FindCommand(GetParam().command);
  // The command is dereferenced on the next line, so an unknown name has to end the test here.
  ASSERT_NE(command, nullptr);
  const Outcome outcome = Interpret(*command, GetParam().result, GetParam().sent);
  EXPECT_STREQ(WordOf(outcome.status), GetParam().word);
  EXPECT_EQ(ExitCodeOf(outcome.status), GetParam().exitCode);
  // Only the presence of a message is checked; its wording can change without touching this table.
  EXPECT_NE(std::string(outcome.message), "");
}

// The same number means different things to different commands: 2 is refused for object add,
// wrong-code for object rekey and exists for exempt add. A new command therefore needs rows of its
// own and cannot borrow those of another.
const Case kResults[] = {
    Case{"object add", 1, true, "added", 0},
    Case{"object add", 2, true, "refused", 1},
    Case{"object add", 3, true, "exists", 2},
    Case{"object add", 0, true, "unrecognised", 1},
    Case{"object add", 0, false, "unreachable", 69},
    Case{"object remove", 1, true, "removed", 0},
    Case{"object remove", 2, true, "refused", 1},
    Case{"object remove", 0, true, "unrecognised", 1},
    Case{"object remove", 0, false, "unreachable", 69},
    Case{"object rekey", 1, true, "rekeyed", 0},
    Case{"object rekey", 2, true, "wrong-code", 4},
    Case{"object rekey", 3, true, "missing", 3},
    // The library's 0 after a sent rekey covers the driver's failure text.
    Case{"object rekey", 0, true, "refused", 1},
    Case{"object rekey", 0, false, "unreachable", 69},
    Case{"process add", 1, true, "added", 0},
    Case{"process add", 2, true, "refused", 1},
    Case{"process add", 3, true, "exists", 2},
    Case{"process add", 0, true, "unrecognised", 1},
    Case{"process add", 0, false, "unreachable", 69},
    Case{"process remove", 1, true, "removed", 0},
    Case{"process remove", 2, true, "refused", 1},
    Case{"process remove", 0, false, "unreachable", 69},
    Case{"exempt add", 1, true, "added", 0},
    Case{"exempt add", 2, true, "exists", 2},
    Case{"exempt add", 3, true, "unrecognised", 1},
    Case{"exempt add", 0, false, "unreachable", 69},
    Case{"exempt remove", 1, true, "removed", 0},
    Case{"exempt remove", 2, true, "refused", 1},
    Case{"exempt remove", 0, false, "unreachable", 69},
    // A result the library does not document is no success.
    Case{"object add", 7, true, "unrecognised", 1},
    Case{"exempt remove", -1, false, "unrecognised", 1},
};

INSTANTIATE_TEST_SUITE_P(Results, InterpretTest, ::testing::ValuesIn(kResults));

// The rows refer to their commands by text, so a misspelt name would compile. Looking each one up
// here turns it into a failure that shows the name.
TEST(OutcomeTableTest, EveryRowNamesACommandThatSendsPaths) {
  for (size_t i = 0; i < kOutcomeRowCount; ++i) {
    const Command* command = FindCommand(kOutcomeRows[i].command);
    ASSERT_NE(command, nullptr) << kOutcomeRows[i].command;
    EXPECT_TRUE(TakesPaths(*command)) << kOutcomeRows[i].command;
  }
}

// This holds in both directions: a row with result 1 has to count as done, and a row with another
// result must not, so a row such as exists cannot pass for success.
TEST(OutcomeTableTest, OnlyResultOneIsSuccess) {
  for (size_t i = 0; i < kOutcomeRowCount; ++i) {
    const OutcomeRow& row = kOutcomeRows[i];
    EXPECT_EQ(IsDone(row.outcome.status), row.result == 1) << row.command << " " << row.result;
  }
}

}  // namespace
}  // namespace kelvanectl
