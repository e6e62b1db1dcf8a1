/*
 * Finds the Wine device host that has kelvane.sys loaded and suspends that whole process for the
 * lifetime of a StalledDriver. The constructor looks up the native call, searches the processes
 * and the modules of each candidate, then suspends; the destructor resumes. If a step fails, host_
 * stays empty, so held() is false and nothing is resumed.
 */
#include "tests/support/stalled_driver.h"

#include <tlhelp32.h>
#include <wchar.h>

#include <utility>

namespace kelvane::testing {
namespace {

using ProcessCall = LONG(NTAPI*)(HANDLE process);

ProcessCall NtCall(const char* name) {
  return reinterpret_cast<ProcessCall>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("ntdll.dll"), name)));
}

bool LoadsKelvaneSys(DWORD process) {
  const frontend::UniqueFileHandle modules(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process));
  if (!modules) return false;
  MODULEENTRY32W module{};
  // Module32FirstW fails unless dwSize is set first.
  module.dwSize = sizeof module;
  bool found = false;
  for (BOOL more = Module32FirstW(modules.get(), &module); more && !found;
       more = Module32NextW(modules.get(), &module)) {
    found = _wcsicmp(module.szModule, L"kelvane.sys") == 0;
  }
  return found;
}

// The device host that runs kelvane.sys; 0 when none does.
DWORD DriverHost() {
  const frontend::UniqueFileHandle processes(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!processes) return 0;
  PROCESSENTRY32W process{};
  process.dwSize = sizeof process;
  DWORD host = 0;
  for (BOOL more = Process32FirstW(processes.get(), &process); more && host == 0;
       more = Process32NextW(processes.get(), &process)) {
    // The name is compared first, so modules are listed just for device hosts.
    if (_wcsicmp(process.szExeFile, L"winedevice.exe") == 0 &&
        LoadsKelvaneSys(process.th32ProcessID)) {
      host = process.th32ProcessID;
    }
  }
  return host;
}

}  // namespace

StalledDriver::StalledDriver() {
  const ProcessCall suspend = NtCall("NtSuspendProcess");
  const DWORD host = DriverHost();
  if (suspend == nullptr || host == 0) return;
  frontend::UniqueHandle host_process(OpenProcess(PROCESS_SUSPEND_RESUME, FALSE, host));
  // Zero is the success status. The handle is kept only after it, since the destructor resumes
  // whatever host_ holds.
  if (host_process && suspend(host_process.get()) == 0) host_ = std::move(host_process);
}

StalledDriver::~StalledDriver() {
  if (host_) NtCall("NtResumeProcess")(host_.get());
}

}  // namespace kelvane::testing
