// The host files on Windows: kernel32 itself.
#include "src/platform/host_files.h"

namespace kelvane::host {
namespace {

// Empties `file` when it is a plain file with no other name: a second
// hard link would carry the emptying into a file elsewhere.
bool EmptyOwnLeftover(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information;
  return ::GetFileInformationByHandle(file, &information) != 0 && information.nNumberOfLinks == 1 &&
         (information.dwFileAttributes &
          (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
         ::SetEndOfFile(file) != 0;
}

}  // namespace

HANDLE OpenFile(const char* path, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition) {
  if (creationDisposition != CREATE_NEW && creationDisposition != OPEN_EXISTING &&
      creationDisposition != TRUNCATE_EXISTING) {
    return INVALID_HANDLE_VALUE;
  }
  // Only a writer that shares no writing is refused sharing, as documented.
  const bool alone = (desiredAccess & GENERIC_WRITE) != 0 && (shareMode & FILE_SHARE_WRITE) == 0;
  const DWORD share = alone ? shareMode : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // A leftover is opened as it is and emptied only once it proves a plain
  // file of one link; a link is not followed.
  const bool leftover = creationDisposition == TRUNCATE_EXISTING;
  const HANDLE file = ::CreateFileA(
      path, desiredAccess, share, nullptr, leftover ? OPEN_EXISTING : creationDisposition,
      FILE_ATTRIBUTE_NORMAL | (leftover ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
  if (file == INVALID_HANDLE_VALUE || !leftover || EmptyOwnLeftover(file)) return file;
  ::CloseHandle(file);
  return INVALID_HANDLE_VALUE;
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

BOOL FileInformation(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
  return ::GetFileInformationByHandle(file, information);
}

BOOL CloseFile(HANDLE file) { return ::CloseHandle(file); }

BOOL RenameFile(const char* from, const char* to, DWORD flags) {
  return ::MoveFileExA(from, to, flags);
}

BOOL RemoveFile(const char* path) { return ::DeleteFileA(path); }

}  // namespace kelvane::host
