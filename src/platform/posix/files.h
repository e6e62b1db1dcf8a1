// Files for the stand-in platforms, over POSIX descriptors.
//
// A handle is a descriptor plus one, so that neither null nor
// INVALID_HANDLE_VALUE ever names an open file. Paths may use the Windows
// separator: every backslash becomes a slash, the way Wine maps them.
#ifndef KELVANE_PLATFORM_POSIX_FILES_H
#define KELVANE_PLATFORM_POSIX_FILES_H

#include <string>

#include "platform/platform.h"

namespace kelvane::posix {

HANDLE HandleFromDescriptor(int descriptor);
int DescriptorFromHandle(HANDLE handle);

std::string HostPath(const char* path);

// CreateFileA for ordinary files: CREATE_ALWAYS or OPEN_EXISTING.
HANDLE OpenFile(const char* path, DWORD desiredAccess, DWORD creationDisposition);
BOOL WriteToFile(HANDLE file, const void* buffer, DWORD length, DWORD* written);
BOOL FlushFile(HANDLE file);
BOOL CloseDescriptor(HANDLE handle);
BOOL MoveFile(const char* from, const char* to, DWORD flags);
BOOL DeleteFile(const char* path);

}  // namespace kelvane::posix

#endif  // KELVANE_PLATFORM_POSIX_FILES_H
