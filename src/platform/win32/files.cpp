// The host files on Windows: kernel32 itself.
#include "src/platform/host_files.h"

namespace kelvane::host {

// Refuses dispositions outside the three before kernel32 sees them, matching the POSIX version;
// CREATE_ALWAYS, for one, would otherwise work here and fail there.
HANDLE OpenFile(const char* path, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition) {
  if (creationDisposition != CREATE_NEW && creationDisposition != OPEN_EXISTING &&
      creationDisposition != TRUNCATE_EXISTING) {
    return INVALID_HANDLE_VALUE;
  }
  // Only a writer that shares no writing is refused sharing, as documented.
  const bool alone = (desiredAccess & GENERIC_WRITE) != 0 && (shareMode & FILE_SHARE_WRITE) == 0;
  // A GENERIC_WRITE open with FILE_SHARE_READ keeps share 1, so a second writer is refused; a
  // GENERIC_READ open with share 0 is widened to 1 | 2 | 4 = 7.
  const DWORD share = alone ? shareMode : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  return ::CreateFileA(path, desiredAccess, share, nullptr, creationDisposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

BOOL WriteToFile(HANDLE file, const void* buffer, DWORD length, DWORD* written) {
  DWORD done = 0;
  const BOOL wrote = ::WriteFile(file, buffer, length, &done, nullptr);
  // Stored on failure too, so a caller can see how far a broken write got.
  if (written != nullptr) *written = done;
  // A short write counts as failure even when kernel32 reports success.
  return wrote && done == length;
}

BOOL FlushFile(HANDLE file) { return ::FlushFileBuffers(file); }

BOOL CloseFile(HANDLE file) { return ::CloseHandle(file); }

BOOL RenameFile(const char* from, const char* to, DWORD flags) {
  return ::MoveFileExA(from, to, flags);
}

BOOL RemoveFile(const char* path) { return ::DeleteFileA(path); }

}  // namespace kelvane::host
