#include "tools/kelvanectl/driver_message.h"

#include "tools/frontend/translation.h"

namespace kelvane::ctl {

std::string DriverMessage(const frontend::DriverProbe& probe) {
  std::string text = "kelvanectl: " +
                     frontend::Format(frontend::Tr("looked for the driver at %s: %s"),
                                      probe.place.c_str(), probe.finding.c_str()) +
                     "\n";
  if (!probe.remedy.empty()) text += "kelvanectl: " + probe.remedy + "\n";
  return text;
}

}  // namespace kelvane::ctl
