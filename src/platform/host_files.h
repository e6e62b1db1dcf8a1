// Ordinary files of the machine the stand-in platforms run on, for the
// Win32 file calls they serve: posix/files.cpp over POSIX descriptors,
// win32/files.cpp over kernel32. The fake platform keeps its devices
// virtual and hands every other file to these.
//
// A writer that shares writing with nobody holds the file alone: another
// such open of it fails, as Windows refuses it with a sharing violation.
// Every other sharing is granted, as POSIX files always are.
#ifndef KELVANE_PLATFORM_HOST_FILES_H
#define KELVANE_PLATFORM_HOST_FILES_H

#include "src/platform/platform.h"

namespace kelvane::host {

// CreateFileA for ordinary files: OPEN_EXISTING; CREATE_NEW, which makes a
// new file and fails when anything, a symbolic link included, has the name;
// or TRUNCATE_EXISTING, which empties an existing file once it is held,
// and takes only a regular file of this user's own with one link: POSIX
// puts a new file in the place of anything else (a FIFO, a link, a folder
// that is empty, another's file), Windows refuses it.
HANDLE OpenFile(const char* path, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition);
BOOL WriteToFile(HANDLE file, const void* buffer, DWORD length, DWORD* written);
BOOL FlushFile(HANDLE file);
BOOL FileInformation(HANDLE file, BY_HANDLE_FILE_INFORMATION* information);
BOOL CloseFile(HANDLE file);
// MoveFileExA: MOVEFILE_REPLACE_EXISTING replaces the target, otherwise an
// existing target is refused.
BOOL RenameFile(const char* from, const char* to, DWORD flags);
BOOL RemoveFile(const char* path);

}  // namespace kelvane::host

#endif  // KELVANE_PLATFORM_HOST_FILES_H
