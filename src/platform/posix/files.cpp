#include "src/platform/posix/files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace kelvane::posix {

HANDLE HandleFromDescriptor(int descriptor) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(descriptor) + 1);
}

int DescriptorFromHandle(HANDLE handle) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(handle) - 1);
}

std::string HostPath(const char* path) {
  std::string host(path);
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  return host;
}

}  // namespace kelvane::posix

namespace kelvane::host {

using posix::DescriptorFromHandle;
using posix::HandleFromDescriptor;
using posix::HostPath;

HANDLE OpenFile(const char* path, DWORD desiredAccess, DWORD creationDisposition) {
  const bool reads = (desiredAccess & GENERIC_READ) != 0;
  const bool writes = (desiredAccess & GENERIC_WRITE) != 0;
  int flags = O_CLOEXEC | (reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY);
  if (creationDisposition == CREATE_NEW) {
    flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
  } else if (creationDisposition != OPEN_EXISTING) {
    return INVALID_HANDLE_VALUE;
  }
  const int descriptor = open(HostPath(path).c_str(), flags, 0644);
  return descriptor < 0 ? INVALID_HANDLE_VALUE : HandleFromDescriptor(descriptor);
}

BOOL WriteToFile(HANDLE file, const void* buffer, DWORD length, DWORD* written) {
  const char* bytes = static_cast<const char*>(buffer);
  DWORD done = 0;
  while (done < length) {
    const ssize_t n = write(DescriptorFromHandle(file), bytes + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<DWORD>(n);
  }
  if (written != nullptr) *written = done;
  return done == length;
}

BOOL FlushFile(HANDLE file) { return fsync(DescriptorFromHandle(file)) == 0; }

BOOL CloseFile(HANDLE file) { return close(DescriptorFromHandle(file)) == 0; }

BOOL RenameFile(const char* from, const char* to, DWORD flags) {
  const std::string source = HostPath(from);
  const std::string target = HostPath(to);
  if ((flags & MOVEFILE_REPLACE_EXISTING) != 0) {
    return rename(source.c_str(), target.c_str()) == 0;
  }
  // Without replace-existing an existing target is refused: link fails then.
  if (link(source.c_str(), target.c_str()) != 0) return 0;
  return unlink(source.c_str()) == 0;
}

BOOL RemoveFile(const char* path) { return unlink(HostPath(path).c_str()) == 0; }

}  // namespace kelvane::host
