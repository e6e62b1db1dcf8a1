#include "tests/support/kernel_service.h"

#include <windows.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "tests/support/eventually.h"
#include "tools/frontend/win32_handles.h"
#include "wire/control_codes.h"

namespace kelvane::testing {
namespace {

using frontend::UniqueServiceHandle;

constexpr std::chrono::seconds kStateTimeout{10};

UniqueServiceHandle OpenDriverService() {
  const UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager) return {};
  return UniqueServiceHandle(OpenServiceA(manager.get(), kDriverName,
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
  UniqueServiceHandle service = OpenDriverService();
  if (!service) return false;
  SERVICE_STATUS status{};
  ControlService(service.get(), SERVICE_CONTROL_STOP, &status);  // fails when stopped already
  return Settles(service.get(), SERVICE_STOP_PENDING, SERVICE_STOPPED);
}

bool StartDriver() {
  UniqueServiceHandle service = OpenDriverService();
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
