#include "tools/kelvanectl/driver_message.h"

namespace kelvane::ctl {

std::string DriverMessage(const frontend::DriverProbe& probe) {
  std::string text =
      "kelvanectl: looked for the driver at " + probe.place + ": " + probe.finding + "\n";
  if (!probe.remedy.empty()) text += "kelvanectl: " + probe.remedy + "\n";
  return text;
}

}  // namespace kelvane::ctl
