#include "tools/kelvanectl/duration.h"

namespace kelvane::ctl {
namespace {

using std::chrono::milliseconds;

// Longer than anyone waits for a lock, and far from any overflow.
constexpr milliseconds kLongest = std::chrono::hours(24 * 7);

struct Unit {
  std::string_view name;
  milliseconds length;
};
constexpr Unit kUnits[] = {
    {"ms", milliseconds(1)},         {"s", std::chrono::seconds(1)}, {"", std::chrono::seconds(1)},
    {"m", std::chrono::minutes(1)},  {"h", std::chrono::hours(1)},
};

}  // namespace

std::optional<milliseconds> ParseDuration(std::string_view text) {
  size_t digits = 0;
  long long count = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    count = count * 10 + (text[digits] - '0');
    if (count > kLongest.count()) return std::nullopt;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  for (const Unit& unit : kUnits) {
    if (text.substr(digits) != unit.name) continue;
    if (count > kLongest / unit.length) return std::nullopt;
    return unit.length * count;
  }
  return std::nullopt;
}

}  // namespace kelvane::ctl
