// Durations as --lock-timeout takes them: a whole number and a unit, the
// unit seconds when none is written, nothing past a week.
#include "tools/kelvanectl/duration.h"

#include <gtest/gtest.h>

namespace kelvane::ctl {
namespace {

struct Case {
  const char* text;
  long long milliseconds;  // -1: not a duration
};
void PrintTo(const Case& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class DurationTest : public ::testing::TestWithParam<Case> {};

TEST_P(DurationTest, ReadsWhatItSays) {
  const std::optional<std::chrono::milliseconds> parsed = ParseDuration(GetParam().text);
  if (GetParam().milliseconds < 0) {
    EXPECT_FALSE(parsed.has_value());
  } else {
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->count(), GetParam().milliseconds);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DurationTest,
    ::testing::Values(Case{"0", 0}, Case{"7", 7000}, Case{"500ms", 500}, Case{"30s", 30000},
                      Case{"5m", 300000}, Case{"1h", 3600000}, Case{"168h", 604800000},
                      Case{"604800", 604800000}, Case{"169h", -1}, Case{"604801s", -1},
                      Case{"99999999999999999999", -1}, Case{"", -1}, Case{"s", -1},
                      Case{"10 s", -1}, Case{"1.5s", -1}, Case{"-1s", -1}, Case{"5x", -1},
                      Case{"5mm", -1}, Case{"1h30m", -1}));

}  // namespace
}  // namespace kelvane::ctl
