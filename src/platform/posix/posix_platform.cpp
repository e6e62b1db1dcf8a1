// The stand-in for Windows on Linux, in the root folder of standin/root.h:
// the device \\.\NAME is its local socket dev/NAME, served by a stand-in
// driver (kelvaned), and system32/ is the system directory.
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <string>

#include "src/platform/platform.h"
#include "src/platform/posix/device_socket.h"
#include "src/platform/posix/files.h"
#include "standin/root.h"
#include "standin/safe_folders.h"

namespace {

constexpr char kDevicePrefix[] = "\\\\.\\";

bool IsDeviceName(const char* name) {
  return strncmp(name, kDevicePrefix, sizeof kDevicePrefix - 1) == 0;
}

// dev/NAME for \\.\NAME; empty for a name that would leave dev/, or
// without a root.
std::string DeviceSocketPath(const char* name) {
  const std::string device(name + sizeof kDevicePrefix - 1);
  const std::string root = kelvane::standin::Root();
  if (device.find_first_of("/\\") != std::string::npos || root.empty()) return "";
  return kelvane::standin::DevicePath(root, device);
}

bool IsSafeOrMissing(const std::string& folder) {
  struct stat status {};
  return (lstat(folder.c_str(), &status) != 0 && errno == ENOENT) ||
         kelvane::standin::IsOwnSafeFolder(folder);
}

}  // namespace

namespace kelvane::platform {

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   SECURITY_ATTRIBUTES* /*securityAttributes*/, DWORD creationDisposition,
                   DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/) {
  if (fileName == nullptr) return INVALID_HANDLE_VALUE;
  if (IsDeviceName(fileName)) {
    const std::string socket = DeviceSocketPath(fileName);
    return socket.empty() ? INVALID_HANDLE_VALUE : posix::ConnectDevice(socket);
  }
  return host::OpenFile(fileName, desiredAccess, shareMode, creationDisposition);
}

BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize,
                     LPVOID outBuffer, DWORD outBufferSize, LPDWORD bytesReturned,
                     OVERLAPPED* overlapped) {
  if (overlapped != nullptr) return 0;  // every request here is synchronous
  return posix::ExchangeFrame(device, ioControlCode, inBuffer, inBufferSize, outBuffer,
                              outBufferSize, bytesReturned);
}

BOOL CloseHandle(HANDLE handle) { return host::CloseFile(handle); }

void Sleep(DWORD milliseconds) {
  timespec remaining{static_cast<time_t>(milliseconds / 1000),
                     static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
  const std::string root = standin::Root();
  if (root.empty()) return 0;  // no system directory without a home
  const std::string directory = root + "/system32";
  // Judged at every call, as what another user could change since the
  // daemon started (the root, its system32, any folder above) would let
  // them choose what the export files become. One that is missing holds
  // nothing to write into, and nobody else can make it in a safe folder.
  if (!IsSafeOrMissing(root) || !IsSafeOrMissing(directory)) return 0;
  const UINT length = static_cast<UINT>(directory.size());
  if (buffer == nullptr || size <= length) return length + 1;
  memcpy(buffer, directory.c_str(), length + 1);
  return length;
}

}  // namespace kelvane::platform
