// A duration on the command line, as terraform's -lock-timeout and
// systemd's timeouts write it: a whole number and a unit, "500ms", "30s",
// "5m", "1h"; a number alone is seconds.
#ifndef KELVANECTL_DURATION_H
#define KELVANECTL_DURATION_H

#include <chrono>
#include <optional>
#include <string_view>

namespace kelvane::ctl {

// The duration `text` writes; nothing when it is not one, or longer than a
// week.
std::optional<std::chrono::milliseconds> ParseDuration(std::string_view text);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_DURATION_H
