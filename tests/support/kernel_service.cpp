/*
 * Stops and starts the Kelvane service through the Windows service control manager, and reads and
 * writes files in the system directory. StopDriver and StartDriver each open their own service
 * handle, send the request and ignore its result; Settles then decides by the state the service
 * reaches. Asking for a state that already holds therefore succeeds.
 */
#include "tests/support/kernel_service.h"

#include <windows.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>

#include "tests/support/eventually.h"

namespace kelvane::testing {
namespace {

constexpr char kServiceName[] = "Kelvane";
constexpr std::chrono::seconds kStateTimeout{10};

struct ServiceHandleCloser {
  void operator()(SC_HANDLE handle) const { CloseServiceHandle(handle); }
};
using ServiceHandle = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, ServiceHandleCloser>;

ServiceHandle OpenDriverService() {
  ServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager) return nullptr;
  // The manager handle is closed on return; the service handle stays usable without it.
  return ServiceHandle(OpenServiceA(manager.get(), kServiceName,
                                    SERVICE_START | SERVICE_STOP | SERVICE_QUERY_STATUS));
}

// Waits while the service is in the `pending` state; true when it then is
// in the `wanted` one.
bool Settles(SC_HANDLE service, DWORD pending, DWORD wanted) {
  SERVICE_STATUS status{};
  bool queried = false;
  // The result can be dropped: after a timeout the last state seen is still the pending one, and
  // the comparison below fails. A failed query ends the wait at once.
  Eventually(
      [&] {
        queried = QueryServiceStatus(service, &status) != 0;
        return !queried || status.dwCurrentState != pending;
      },
      kStateTimeout);
  return queried && status.dwCurrentState == wanted;
}

std::string SystemPath(const char* name) {
  char directory[MAX_PATH];
  const UINT length = GetSystemDirectoryA(directory, sizeof directory);
  // A length of zero means failure, and one not below the buffer size means the path did not fit;
  // the bare name is used in both cases.
  if (length == 0 || length >= sizeof directory) return name;
  return std::string(directory, length) + "\\" + name;
}

}  // namespace

bool StopDriver() {
  ServiceHandle service = OpenDriverService();
  if (!service) return false;
  SERVICE_STATUS status{};
  ControlService(service.get(), SERVICE_CONTROL_STOP, &status);  // fails when stopped already
  return Settles(service.get(), SERVICE_STOP_PENDING, SERVICE_STOPPED);
}

bool StartDriver() {
  ServiceHandle service = OpenDriverService();
  if (!service) return false;
  // A start has been seen to do nothing now and then under Wine: once more.
  for (int attempt = 0; attempt < 2; ++attempt) {
    StartServiceA(service.get(), 0, nullptr);  // fails when running already
    if (Settles(service.get(), SERVICE_START_PENDING, SERVICE_RUNNING)) return true;
  }
  return false;
}

std::string SystemFile(const char* name) {
  std::ifstream file(SystemPath(name), std::ios::binary);
  if (!file) return "missing";
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteSystemFile(const char* name, const std::string& bytes) {
  std::ofstream(SystemPath(name), std::ios::binary) << bytes;
}

}  // namespace kelvane::testing
