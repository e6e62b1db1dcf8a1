// The stand-in for Windows on Linux, in the root folder of standin/root.h:
// the device \\.\NAME is its local socket dev/NAME, served by a stand-in
// driver (kelvaned), and system32/ is the system directory.
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <string>
#include <utility>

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

constexpr char kSystemFolder[] = "system32";

// The name of `path` in its folder. The system directory is opened through
// the root, each folder on the way judged through the descriptor by which
// the next is opened: every file the library writes, moves or removes
// there is in the folders judged, whatever another process renames along
// their path meanwhile. Any other folder is opened as it stands. Without
// a root, names in "/system32/" stand in the system directory of no root,
// and are refused.
kelvane::posix::NameInFolder Locate(const char* path) {
  using kelvane::UniqueDescriptor;
  namespace standin = kelvane::standin;
  kelvane::posix::PathParts parts = kelvane::posix::SplitPath(kelvane::posix::HostPath(path));
  const std::string root = standin::Root();
  std::string systemFolder = root;
  systemFolder.append("/").append(kSystemFolder).append("/");
  if (parts.folder != systemFolder) return kelvane::posix::InFolderAsItStands(path);
  const UniqueDescriptor checkedRoot(standin::OpenOwnSafeFolder(root));
  return {UniqueDescriptor(checkedRoot.valid()
                               ? standin::OpenOwnSafeFolderAt(checkedRoot.get(), kSystemFolder)
                               : -1),
          std::move(parts.name)};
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
  return posix::OpenFileIn(Locate(fileName), desiredAccess, shareMode, creationDisposition);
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
  const std::string directory = root + "/" + kSystemFolder;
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

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
  return posix::RenameFileIn(Locate(existingFileName), Locate(newFileName), flags);
}

BOOL DeleteFileA(LPCSTR fileName) { return posix::RemoveFileIn(Locate(fileName)); }

}  // namespace kelvane::platform
