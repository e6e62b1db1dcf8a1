#include "src/platform/posix/files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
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

namespace {

// Takes the lock that stands for "shared with no other writer" on the open
// file: false when another writer holds it, or when the name no longer
// names this file (moved away or replaced between the open and the lock),
// so that a file is held only under the name it was opened by.
bool HoldAlone(int descriptor, const std::string& path) {
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) return false;
  struct stat held, named;
  return fstat(descriptor, &held) == 0 && lstat(path.c_str(), &named) == 0 &&
         S_ISREG(held.st_mode) && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

HANDLE OpenFile(const char* path, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition) {
  const bool reads = (desiredAccess & GENERIC_READ) != 0;
  const bool writes = (desiredAccess & GENERIC_WRITE) != 0;
  int flags = O_CLOEXEC | (reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY);
  if (creationDisposition == CREATE_NEW) {
    flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
  } else if (creationDisposition == TRUNCATE_EXISTING) {
    flags |= O_NOFOLLOW | O_NONBLOCK;  // emptied once held, below; a FIFO does not block
  } else if (creationDisposition != OPEN_EXISTING) {
    return INVALID_HANDLE_VALUE;
  }
  const std::string hostPath = HostPath(path);
  const int descriptor = open(hostPath.c_str(), flags, 0644);
  if (descriptor < 0) return INVALID_HANDLE_VALUE;
  const bool alone = writes && (shareMode & FILE_SHARE_WRITE) == 0;
  if ((alone && !HoldAlone(descriptor, hostPath)) ||
      (creationDisposition == TRUNCATE_EXISTING && ftruncate(descriptor, 0) != 0)) {
    close(descriptor);
    return INVALID_HANDLE_VALUE;
  }
  return HandleFromDescriptor(descriptor);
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
