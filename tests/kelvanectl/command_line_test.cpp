// The command line: which command, options and paths a line gives, and
// every usage error.
#include "tools/kelvanectl/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kelvane::ctl {
namespace {

// Splits at whitespace and does no quoting, so a word can be neither empty nor hold a space. An
// empty line gives no words at all, which is how the tests reach a command line without arguments.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// The noun is kept apart from the command because help can be asked for a noun alone: "object
// --help" gives no command but the noun object.
struct Parsed {
  const char* line;
  const char* command;  // null: none
  bool help;
  const char* noun;
  const char* paths;  // joined by spaces
};
void PrintTo(const Parsed& parsed, std::ostream* out) { *out << '"' << parsed.line << '"'; }

class ParseTest : public ::testing::TestWithParam<Parsed> {};

TEST_P(ParseTest, GivesTheCommandAndItsPaths) {
  Invocation invocation;
  frontend::Message error;
  ASSERT_TRUE(ParseCommandLine(Words(GetParam().line), &invocation, &error)) << error.english;
  if (GetParam().command == nullptr) {
    EXPECT_FALSE(invocation.command);
  } else {
    // Must be an ASSERT, since the next line dereferences the command.
    ASSERT_TRUE(invocation.command);
    EXPECT_EQ(NameOf(*invocation.command), GetParam().command);
  }
  EXPECT_EQ(invocation.help, GetParam().help);
  EXPECT_EQ(invocation.noun, GetParam().noun);
  std::string paths;
  // Puts a space before each path but the first. Words cannot produce a path with a space in it,
  // so the joined text stays unambiguous.
  for (const std::string& path : invocation.paths) paths += (paths.empty() ? "" : " ") + path;
  EXPECT_EQ(paths, GetParam().paths);
}

// Options may stand before, between or after the other words. After "--" everything is a path, so
// "-odd" and "--json" are taken literally, and a lone "-" is a path unless it is the value of
// --from. Asking for help lifts the need for a path: "object add -h" is accepted where "object
// add" is refused.
const Parsed kLines[] = {
    Parsed{"object add /a /b", "object add", false, "object", "/a /b"},
    Parsed{"process remove --code-stdin C:\\bin\\app.exe", "process remove", false, "process",
           "C:\\bin\\app.exe"},
    Parsed{"exempt add /a --json /b", "exempt add", false, "exempt", "/a /b"},
    Parsed{"object rekey -- -odd --json", "object rekey", false, "object", "-odd --json"},
    Parsed{"object add - /x", "object add", false, "object", "- /x"},
    Parsed{"status", "status", false, "", ""},
    Parsed{"--json object list", "object list", false, "object", ""},
    Parsed{"--help", nullptr, true, "", ""},
    Parsed{"help", nullptr, true, "", ""},
    Parsed{"object --help", nullptr, true, "object", ""},
    Parsed{"help exempt", nullptr, true, "exempt", ""},
    Parsed{"object add -h", "object add", true, "object", ""},
    Parsed{"help object rekey", "object rekey", true, "object", ""},
    Parsed{"status --help", "status", true, "", ""},
    Parsed{"completion bash", "completion bash", false, "completion", ""},
    Parsed{"exempt remove --from - --quiet", "exempt remove", false, "exempt", ""},
};

INSTANTIATE_TEST_SUITE_P(Lines, ParseTest, ::testing::ValuesIn(kLines));

// A value may follow "=" or be the next word; --from and --library show one form each. Reading the
// code from standard input goes together with --from here because the paths come from a named file
// and not from "-".
TEST(ParseTest, KeepsOptionsAndTheirValues) {
  Invocation invocation;
  frontend::Message error;
  ASSERT_TRUE(
      ParseCommandLine({"object", "remove", "--from=list.txt", "--library", "lib.so",
                        "--keep-going", "--code-stdin", "--json", "--idempotent", "-q", "/a"},
                       &invocation, &error))
      << error.english;
  EXPECT_TRUE(invocation.idempotent);
  EXPECT_TRUE(invocation.quiet);
  EXPECT_EQ(invocation.fromFile, "list.txt");
  EXPECT_EQ(invocation.library, "lib.so");
  EXPECT_TRUE(invocation.keepGoing);
  EXPECT_TRUE(invocation.codeStdin);
  EXPECT_TRUE(invocation.json);
  EXPECT_EQ(invocation.paths, std::vector<std::string>{"/a"});
}

// --from meets the need for a path by itself. The parser only stores the file's name and leaves
// paths empty, so the caller has to read the file.
TEST(ParseTest, TakesTheFromFileAsTheOnlySourceOfPaths) {
  Invocation invocation;
  frontend::Message error;
  ASSERT_TRUE(ParseCommandLine(Words("exempt remove --from paths.txt"), &invocation, &error));
  EXPECT_TRUE(invocation.paths.empty());
  EXPECT_EQ(invocation.fromFile, "paths.txt");
}

struct Refused {
  const char* line;
  const char* error;
};
void PrintTo(const Refused& refused, std::ostream* out) { *out << '"' << refused.line << '"'; }

class UsageErrorTest : public ::testing::TestWithParam<Refused> {};

// The message must match in full, but only its English text is compared.
TEST_P(UsageErrorTest, SaysWhatIsWrong) {
  Invocation invocation;
  frontend::Message error;
  EXPECT_FALSE(ParseCommandLine(Words(GetParam().line), &invocation, &error));
  EXPECT_EQ(error.english, GetParam().error);
}

// Options do not count as a command, so "--json" alone gets the same error as an empty line. An
// option that needs a value fails when it comes last, even if an earlier use had one, as in
// "status --library a.so --library". "--from=" with nothing behind it is an error too and does not
// take the next word, /a, as its value. An unknown verb is reported with its noun, an unknown noun
// by itself.
const Refused kRefusals[] = {
    Refused{"", "no command given"},
    Refused{"--json", "no command given"},
    Refused{"objects add /a", "unknown command objects"},
    Refused{"object", "object needs a verb"},
    Refused{"object delete /a", "unknown command object delete"},
    Refused{"exempt rekey /a", "unknown command exempt rekey"},
    Refused{"object add", "object add needs a PATH or --from FILE"},
    Refused{"object list /a", "object list takes no path"},
    Refused{"status --from paths.txt", "status takes no --from"},
    Refused{"process list --keep-going", "process list takes no --keep-going"},
    Refused{"exempt add --code-stdin /a", "exempt add takes no authorization code"},
    Refused{"object list --code-stdin", "object list takes no authorization code"},
    Refused{"object add --code /a", "unknown option --code"},
    Refused{"object add --json=yes /a", "--json takes no value"},
    Refused{"status --library", "--library needs a value"},
    Refused{"status --library a.so --library", "--library needs a value"},
    Refused{"completion bash --json", "completion bash takes no --json"},
    Refused{"completion bash --library a.so", "completion bash takes no --library"},
    Refused{"object add --from= /a", "--from needs a value"},
    Refused{"help object add /a", "help takes a command, not /a"},
    Refused{"object list --idempotent", "object list takes no --idempotent"},
    Refused{"object add --code-stdin --from - /a",
            "--from - and --code-stdin both read standard input: give the paths in a file"},
};

INSTANTIATE_TEST_SUITE_P(Lines, UsageErrorTest, ::testing::ValuesIn(kRefusals));

}  // namespace
}  // namespace kelvane::ctl
