// Files for the stand-in platforms on POSIX: the host files over POSIX
// descriptors.
//
// A handle is a descriptor plus one, so that neither null nor
// INVALID_HANDLE_VALUE ever names an open file. Paths may use the Windows
// separator: every backslash becomes a slash, the way Wine maps them.
#ifndef KELVANE_PLATFORM_POSIX_FILES_H
#define KELVANE_PLATFORM_POSIX_FILES_H

#include <string>

#include "src/platform/host_files.h"

namespace kelvane::posix {

HANDLE HandleFromDescriptor(int descriptor);
int DescriptorFromHandle(HANDLE handle);

std::string HostPath(const char* path);

}  // namespace kelvane::posix

#endif  // KELVANE_PLATFORM_POSIX_FILES_H
