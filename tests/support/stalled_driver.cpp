#include "tests/support/stalled_driver.h"

#include <tlhelp32.h>
#include <wchar.h>

namespace kelvane::testing {
namespace {

using ProcessCall = LONG(NTAPI*)(HANDLE process);

ProcessCall NtCall(const char* name) {
  return reinterpret_cast<ProcessCall>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("ntdll.dll"), name)));
}

bool LoadsKelvaneSys(DWORD process) {
  HANDLE modules = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
  if (modules == INVALID_HANDLE_VALUE) return false;
  MODULEENTRY32W module{};
  module.dwSize = sizeof module;
  bool found = false;
  for (BOOL more = Module32FirstW(modules, &module); more && !found;
       more = Module32NextW(modules, &module)) {
    found = _wcsicmp(module.szModule, L"kelvane.sys") == 0;
  }
  CloseHandle(modules);
  return found;
}

// The device host that runs kelvane.sys; 0 when none does.
DWORD DriverHost() {
  HANDLE processes = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (processes == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W process{};
  process.dwSize = sizeof process;
  DWORD host = 0;
  for (BOOL more = Process32FirstW(processes, &process); more && host == 0;
       more = Process32NextW(processes, &process)) {
    if (_wcsicmp(process.szExeFile, L"winedevice.exe") == 0 && LoadsKelvaneSys(process.th32ProcessID)) {
      host = process.th32ProcessID;
    }
  }
  CloseHandle(processes);
  return host;
}

}  // namespace

StalledDriver::StalledDriver() {
  const ProcessCall suspend = NtCall("NtSuspendProcess");
  const DWORD host = DriverHost();
  if (suspend == nullptr || host == 0) return;
  host_ = OpenProcess(PROCESS_SUSPEND_RESUME, FALSE, host);
  if (host_ != nullptr && suspend(host_) != 0) {
    CloseHandle(host_);
    host_ = nullptr;
  }
}

StalledDriver::~StalledDriver() {
  if (host_ == nullptr) return;
  NtCall("NtResumeProcess")(host_);
  CloseHandle(host_);
}

}  // namespace kelvane::testing
