// The Win32 seam of the testing library: its device \\.\Kelvane is the test
// kit's stand-in driver in this process, every wait lasts the settle delay
// the test set in proportion (the release library's 1000 ms settle delay
// becomes the setting), and the system directory is the folder the test
// named. The heap and files are the host's, as on the posix platform
// (posix/heap_and_files.cpp), and named as they stand.
#include <chrono>
#include <cstring>
#include <thread>

#include "src/platform/host_files.h"
#include "src/platform/platform.h"
#include "testkit/test_driver.h"
#include "wire/control_codes.h"

namespace kelvane::platform {

static testkit::TestDriver& Driver() { return testkit::TestDriver::Instance(); }

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   SECURITY_ATTRIBUTES* /*securityAttributes*/, DWORD creationDisposition,
                   DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/) {
  if (fileName == nullptr) return INVALID_HANDLE_VALUE;
  if (std::strcmp(fileName, kControlDeviceName) == 0) return Driver().Open();
  return host::OpenFile(fileName, desiredAccess, shareMode, creationDisposition);
}

BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize,
                     LPVOID outBuffer, DWORD outBufferSize, LPDWORD bytesReturned,
                     OVERLAPPED* overlapped) {
  if (overlapped != nullptr) return 0;  // every request here is synchronous
  return Driver().Control(device, ioControlCode, static_cast<const std::uint8_t*>(inBuffer),
                          inBufferSize, static_cast<std::uint8_t*>(outBuffer), outBufferSize,
                          bytesReturned);
}

BOOL CloseHandle(HANDLE handle) { return Driver().Close(handle) ? 1 : host::CloseFile(handle); }

void Sleep(DWORD milliseconds) {
  const unsigned long long scaled =
      static_cast<unsigned long long>(milliseconds) * Driver().SettleDelay() / kSettleDelayMs;
  std::this_thread::sleep_for(std::chrono::milliseconds(scaled));
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) { return Driver().SystemDirectory(buffer, size); }

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
  return host::RenameFile(existingFileName, newFileName, flags);
}

BOOL DeleteFileA(LPCSTR fileName) { return host::RemoveFile(fileName); }

}  // namespace kelvane::platform
