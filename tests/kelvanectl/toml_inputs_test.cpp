// Malformed documents on which the packaged toml++ reached its own
// assertions or TOML_UNREACHABLE: each must end in a parse error. This file
// is built with the parser's assertions on and unreachable code trapped
// (tests/kelvanectl/CMakeLists.txt), so a regression aborts the test in
// every build, not only in a sanitized one.
#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <string>

namespace {

TEST(TomlInputsTest, MalformedDocumentsEndInAParseError) {
  const struct {
    const char* what;
    std::string text;
  } kCases[] = {
      {"a key that starts with neither a bare-key character nor a quote", "[\x7f"},
      {"a value that starts with a terminator", "t=[}"},
      {"a date-time with a space, then a terminator", "1=1000-05-05 9 "},
      {"a date-time whose time starts with no digit", "a = 1979-05-27T:07:00Z\n"},
      // One code point from each block that the generated whitespace lookup
      // shares with a whitespace it names (U+00A0, U+3000, U+FEFF).
      {"U+00AC", "\xc2\xac"},
      {"U+2E80 after a value", "a = 1\xe2\xba\x80"},
      {"U+FE00 after a key", "a\xef\xb8\x80= 1"},
  };
  for (const auto& test : kCases) {
    EXPECT_THROW((void)toml::parse(test.text), toml::parse_error) << test.what;
  }
}

}  // namespace
