// The host files on Windows: kernel32 itself.
#include "src/platform/host_files.h"

namespace kelvane::host {

HANDLE OpenFile(const char* path, DWORD desiredAccess, DWORD creationDisposition) {
  if (creationDisposition != CREATE_NEW && creationDisposition != OPEN_EXISTING) {
    return INVALID_HANDLE_VALUE;
  }
  return ::CreateFileA(path, desiredAccess, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, creationDisposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

BOOL WriteToFile(HANDLE file, const void* buffer, DWORD length, DWORD* written) {
  DWORD done = 0;
  const BOOL wrote = ::WriteFile(file, buffer, length, &done, nullptr);
  if (written != nullptr) *written = done;
  return wrote && done == length;
}

BOOL FlushFile(HANDLE file) { return ::FlushFileBuffers(file); }

BOOL CloseFile(HANDLE file) { return ::CloseHandle(file); }

BOOL RenameFile(const char* from, const char* to, DWORD flags) {
  return ::MoveFileExA(from, to, flags);
}

BOOL RemoveFile(const char* path) { return ::DeleteFileA(path); }

}  // namespace kelvane::host
