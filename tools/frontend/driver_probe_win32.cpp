// The driver kelvane.sys runs as the kernel service Kelvane; the service
// manager tells its state.
#include <windows.h>

#include "tools/frontend/driver_probe.h"
#include "tools/frontend/translation.h"
#include "tools/frontend/win32_handles.h"
#include "wire/control_codes.h"

namespace kelvane::frontend {
namespace {

// The pending states for continue and pause have no case of their own and take the last text, so a
// caller can format the result without a null check.
const char* StateName(DWORD state) {
  switch (state) {
    case SERVICE_STOPPED:
      return Tr("stopped");
    case SERVICE_START_PENDING:
      return Tr("starting");
    case SERVICE_STOP_PENDING:
      return Tr("stopping");
    case SERVICE_RUNNING:
      return Tr("running");
    case SERVICE_PAUSED:
      return Tr("paused");
    default:
      break;
  }
  return Tr("in a state of its own");
}

}  // namespace

DriverProbe ProbeDriver() {
  DriverProbe probe;
  probe.place = Tr("the Kelvane service");
  const UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager) {
    probe.finding = Format(Tr("the service manager cannot be asked (Windows error %lu)"),
                           static_cast<unsigned long>(GetLastError()));
    return probe;
  }
  const UniqueServiceHandle service(OpenServiceA(manager.get(), kDriverName, SERVICE_QUERY_STATUS));
  if (!service) {
    const DWORD error = GetLastError();
    probe.absent = error == ERROR_SERVICE_DOES_NOT_EXIST;
    probe.finding = probe.absent ? Tr("not installed")
                                 : Format(Tr("cannot be asked (Windows error %lu)"),
                                          static_cast<unsigned long>(error));
    if (probe.absent)
      probe.remedy =
          Tr("install kelvane.sys as the kernel service Kelvane, then: sc start Kelvane");
    return probe;
  }
  SERVICE_STATUS status{};
  if (!QueryServiceStatus(service.get(), &status)) {
    probe.finding = Format(Tr("cannot be asked (Windows error %lu)"),
                           static_cast<unsigned long>(GetLastError()));
    return probe;
  }
  probe.finding = Format(Tr("the service manager says it is %s"), StateName(status.dwCurrentState));
  probe.absent = status.dwCurrentState == SERVICE_STOPPED;
  if (probe.absent) probe.remedy = Tr("start it with: sc start Kelvane");
  return probe;
}

// `place` is left out, as the sentence names the service itself.
std::string LookedForDriver(const DriverProbe& probe) {
  // TRANSLATORS: what the service manager told of the service.
  return Format(Tr("looked for the driver in the Kelvane service: %s"), probe.finding.c_str());
}

std::string ExportBlocked(ListKind /*list*/) { return {}; }

}  // namespace kelvane::frontend
