// The driver kelvane.sys runs as the kernel service Kelvane; the service
// manager tells its state.
#include <windows.h>

#include "tools/frontend/driver_probe.h"

namespace kelvane::frontend {
namespace {

constexpr char kService[] = "Kelvane";

const char* StateName(DWORD state) {
  switch (state) {
    case SERVICE_STOPPED:
      return "stopped";
    case SERVICE_START_PENDING:
      return "starting";
    case SERVICE_STOP_PENDING:
      return "stopping";
    case SERVICE_RUNNING:
      return "running";
    case SERVICE_PAUSED:
      return "paused";
    default:
      break;
  }
  return "in a state of its own";
}

class ServiceHandle {
 public:
  explicit ServiceHandle(SC_HANDLE handle) : handle_(handle) {}
  ~ServiceHandle() {
    if (handle_ != nullptr) CloseServiceHandle(handle_);
  }
  ServiceHandle(const ServiceHandle&) = delete;
  ServiceHandle& operator=(const ServiceHandle&) = delete;
  SC_HANDLE get() const { return handle_; }

 private:
  SC_HANDLE handle_;
};

}  // namespace

DriverProbe ProbeDriver() {
  DriverProbe probe;
  probe.place = "the Kelvane service";
  const ServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (manager.get() == nullptr) {
    probe.finding = "the service manager cannot be asked (Windows error " +
                    std::to_string(GetLastError()) + ")";
    return probe;
  }
  const ServiceHandle service(OpenServiceA(manager.get(), kService, SERVICE_QUERY_STATUS));
  if (service.get() == nullptr) {
    const DWORD error = GetLastError();
    probe.absent = error == ERROR_SERVICE_DOES_NOT_EXIST;
    probe.finding = probe.absent ? "not installed"
                                 : "cannot be asked (Windows error " + std::to_string(error) + ")";
    if (probe.absent)
      probe.remedy = "install kelvane.sys as the kernel service Kelvane, then: sc start Kelvane";
    return probe;
  }
  SERVICE_STATUS status{};
  if (!QueryServiceStatus(service.get(), &status)) {
    probe.finding = "cannot be asked (Windows error " + std::to_string(GetLastError()) + ")";
    return probe;
  }
  probe.finding = std::string("the service manager says it is ") + StateName(status.dwCurrentState);
  probe.absent = status.dwCurrentState == SERVICE_STOPPED;
  if (probe.absent) probe.remedy = "start it with: sc start Kelvane";
  return probe;
}

}  // namespace kelvane::frontend
