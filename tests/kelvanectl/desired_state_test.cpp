// The policy file of apply: what it accepts, how it normalises paths, and
// the message of each mistake, with its line.
#include <gtest/gtest.h>

#include "tools/kelvanectl/desired_state.h"

namespace kelvane::ctl {
namespace {

// Feeds policy texts held in memory to ParseDesiredState and checks the entries, prune labels,
// warnings and failure that come back. This helper supplies the fixed name p.toml, with which the
// expected origins and messages begin. A Failure tests false on success, so tests that go on to
// look at the state assert that first; mistakes are checked by exit status and the whole English
// message. Each test, and each case of the table, starts from a fresh DesiredState.
Failure Parse(const std::string& text, DesiredState* state) {
  return ParseDesiredState(text, "p.toml", state);
}

TEST(DesiredStateTest, TakesEachListAndThePruneLabels) {
  DesiredState state;
  const Failure failure = Parse(
      "[[exempt]]\npath = 'C:\\temp\\'\n"
      "[[object]]\npath = '/srv/x//'\nlabel = \"finance\"\n"
      "[[process]]\npath = '\\\\host\\share\\tool.exe'\nlabel = \"backup\"\n"
      "[prune]\nobject = \"finance\"\n",
      &state);
  ASSERT_FALSE(failure) << failure.message.english;
  ASSERT_EQ(state.entries.size(), 3u);
  // In the order of the lists; trailing separators dropped.
  EXPECT_EQ(state.entries[0].list, ListKind::kObjects);
  EXPECT_EQ(state.entries[0].path, "/srv/x");
  EXPECT_EQ(state.entries[0].label, "finance");
  EXPECT_EQ(state.entries[0].origin, "p.toml:3");
  EXPECT_EQ(state.entries[1].path, "\\\\host\\share\\tool.exe");
  EXPECT_EQ(state.entries[2].path, "C:\\temp");
  EXPECT_EQ(state.pruneLabels.at(ListKind::kObjects), "finance");
  // A list without a prune label has no key in the map at all, rather than an empty label.
  EXPECT_EQ(state.pruneLabels.count(ListKind::kProcesses), 0u);
  EXPECT_TRUE(state.warnings.empty());
}

// Dropping the separator here would change what the path names: D: alone means the current
// directory on that drive, and / would become empty.
TEST(DesiredStateTest, KeepsTheRootsSeparator) {
  DesiredState state;
  ASSERT_FALSE(Parse("[[exempt]]\npath = 'D:\\'\n[[exempt]]\npath = '/'\n", &state));
  EXPECT_EQ(state.entries[0].path, "D:\\");
  EXPECT_EQ(state.entries[1].path, "/");
}

TEST(DesiredStateTest, WarnsOfAnObjectThatIsAlsoANonControlledDirectory) {
  DesiredState state;
  ASSERT_FALSE(
      Parse("[[object]]\npath = 'C:\\x'\nlabel = \"a\"\n"
            "[[process]]\npath = 'C:\\x'\nlabel = \"a\"\n"
            "[[exempt]]\npath = 'C:\\x\\'\n",
            &state));
  ASSERT_EQ(state.warnings.size(), 1u);
  EXPECT_EQ(state.warnings[0],
            "p.toml:7: C:\\x is both a controlled object and a non-controlled directory "
            "(p.toml:1)");
}

TEST(DesiredStateTest, NamesTheLineAndTheMistake) {
  const struct {
    const char* text;
    const char* message;
  } kCases[] = {
      {"[object]\npath = '/x'\n",
       "p.toml:1: [object] is one table: each entry of the list is [[object]]"},
      {"[[objects]]\npath = '/x'\n",
       "p.toml:1:3: no list objects: the lists are [[object]], [[process]] and [[exempt]], and "
       "[prune] names the labels that prune them"},
      {"[[object]]\npath = '/x'\n",
       "p.toml:1: an object entry needs label, the label of its code: a string without '=', "
       "control characters or spaces at its ends"},
      {"[[object]]\npath = '/x'\nlabel = \" a\"\n",
       "p.toml:1: an object entry needs label, the label of its code: a string without '=', "
       "control characters or spaces at its ends"},
      {"[[object]]\npath = '/x'\ncode = \" a\"\n",
       "p.toml:1: an object entry needs label, the label of its code: a string without '=', "
       "control characters or spaces at its ends"},
      // An unknown key is named at its own line and column.
      {"[[process]]\npath = '/x'\nlabel = \"a\"\n\n  mode = 1\n",
       "p.toml:5:3: a process entry takes no mode: its keys are path and label"},
      {"[[exempt]]\npath = '/x'\nlabel = \"a\"\n",
       "p.toml:3:1: an exempt entry takes no label: its key is path"},
      {"[[object]]\npath = '/x'\nlabel = \"a\"\ncode = \"a\"\n",
       "p.toml:4:1: an object entry takes label or its old name code, not both"},
      {"[[exempt]]\n", "p.toml:1: an exempt entry needs a path, as a string"},
      {"[[exempt]]\npath = 'data\\x'\n",
       "p.toml:1: the path data\\x is relative: a policy names absolute paths"},
      {"[[exempt]]\npath = 'C:x'\n",
       "p.toml:1: the path C:x is relative: a policy names absolute paths"},
      {"[[exempt]]\npath = '\\x'\n",
       "p.toml:1: the path \\x is relative: a policy names absolute paths"},
      {"[[exempt]]\npath = '/x'\n[[exempt]]\npath = '/x/'\n",
       "p.toml:3: /x stands in [[exempt]] already, at p.toml:1"},
      {"[prune]\nexempt = \"a\"\n",
       "p.toml:2:1: [prune] takes no exempt: it names the labels of object and process"},
      {"[prune]\nobject = 1\n",
       "p.toml:2: [prune] object is the label whose code prunes that list, a string"},
      {"prune = 1\n", "p.toml:1: prune is a table: [prune]"},
      // An empty UNC prefix would be sent as "\", the drive's root.
      {"[[exempt]]\npath = '\\\\'\n",
       "p.toml:1: the path \\\\ is relative: a policy names absolute paths"},
      {"[[exempt]]\npath = '\\\\\\'\n",
       "p.toml:1: the path \\\\\\ is relative: a policy names absolute paths"},
      // What the file holds reaches the terminal escaped: no ESC, OSC or
      // clear-screen sequence of its own.
      {"[[exempt]]\npath = \"data\\u001b[2J\"\n",
       "p.toml:1: the path $'data\\e[2J' is relative: a policy names absolute paths"},
      {"[[exempt]]\npath = \"/x\\u001b]0;t\\u0007\"\n[[exempt]]\npath = \"/x\\u001b]0;t\\u0007\"\n",
       "p.toml:3: $'/x\\e]0;t\\x07' stands in [[exempt]] already, at p.toml:1"},
      {"[[exempt]]\npath = '/x'\n\"k\\u001b[2J\" = 1\n",
       "p.toml:3:1: an exempt entry takes no $'k\\e[2J': its key is path"},
      {"\"l\\u001b[2J\" = 1\n",
       "p.toml:1:1: no list $'l\\e[2J': the lists are [[object]], [[process]] and [[exempt]], and "
       "[prune] names the labels that prune them"},
  };
  for (const auto& test : kCases) {
    DesiredState state;
    const Failure failure = Parse(test.text, &state);
    // EXPECT rather than ASSERT lets the remaining cases run after one fails; the printed text
    // tells which it was.
    EXPECT_EQ(failure.status, kExitData) << test.text;
    EXPECT_EQ(failure.message.english, test.message) << test.text;
  }
}

TEST(DesiredStateTest, ReadsTheOldKeyCodeAsTheLabelAndNamesItsLineNotItsValue) {
  DesiredState state;
  const Failure failure =
      Parse("[[object]]\npath = '/x'\ncode = \"CANARYmistake9\"\n", &state);
  ASSERT_FALSE(failure) << failure.message.english;
  EXPECT_EQ(state.entries[0].label, "CANARYmistake9");
  ASSERT_EQ(state.warnings.size(), 1u);
  // Matched in full, so a warning that quoted the value CANARYmistake9 would fail, though that
  // value still arrives as the label.
  EXPECT_EQ(state.warnings[0], "p.toml:3:1: the key code is read as label, its new name");
}

}  // namespace
}  // namespace kelvane::ctl
