// Files for the stand-in platforms on POSIX: the host files over POSIX
// descriptors.
//
// A handle is a descriptor plus one, so that neither null nor
// INVALID_HANDLE_VALUE ever names an open file. Paths may use the Windows
// separator: every backslash becomes a slash, the way Wine maps them.
#ifndef KELVANE_PLATFORM_POSIX_FILES_H
#define KELVANE_PLATFORM_POSIX_FILES_H

#include <string>

#include "base/unique_descriptor.h"
#include "src/platform/host_files.h"

namespace kelvane::posix {

HANDLE HandleFromDescriptor(int descriptor);
int DescriptorFromHandle(HANDLE handle);

std::string HostPath(const char* path);

// A name in a folder held open: every call on it is made relative to the
// folder's descriptor, so that it acts in the folder opened, whatever is
// renamed meanwhile along the folder's path. An invalid folder fails every
// call.
struct NameInFolder {
  UniqueDescriptor folder;
  std::string name;
};

// The folder of a host path, up to its last slash ("" for a bare name),
// and the name after it.
struct PathParts {
  std::string folder, name;
};
PathParts SplitPath(const std::string& hostPath);

// The name of `path` (Windows separators allowed) in its folder, opened as
// the path stands: "." for a bare name.
NameInFolder InFolderAsItStands(const char* path);

// The host file calls of host_files.h on a name in a folder held open.
HANDLE OpenFileIn(const NameInFolder& file, DWORD desiredAccess, DWORD shareMode,
                  DWORD creationDisposition);
BOOL RenameFileIn(const NameInFolder& from, const NameInFolder& to, DWORD flags);
BOOL RemoveFileIn(const NameInFolder& file);

}  // namespace kelvane::posix

#endif  // KELVANE_PLATFORM_POSIX_FILES_H
