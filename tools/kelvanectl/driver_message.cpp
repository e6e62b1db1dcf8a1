/*
 * Turns a driver probe into the prefixed lines a user reads; an empty remedy adds no line.
 */
#include "tools/kelvanectl/driver_message.h"

namespace kelvane::ctl {

std::string DriverMessage(const frontend::DriverProbe& probe) {
  std::string text = "kelvanectl: " + frontend::LookedForDriver(probe) + "\n";
  if (!probe.remedy.empty()) text += "kelvanectl: " + probe.remedy + "\n";
  return text;
}

}  // namespace kelvane::ctl
