#include "src/platform/posix/files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace kelvane::posix {
namespace {

// The lock of the folder (flock on the folder itself), taken without
// waiting: a process that holds it long makes the opens fail as a held
// file does.
class FolderLock {
 public:
  FolderLock(int folder, int operation)
      : folder_(folder), held_(folder >= 0 && flock(folder, operation | LOCK_NB) == 0) {}
  ~FolderLock() {
    if (held_) flock(folder_, LOCK_UN);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return held_; }

 private:
  int folder_;
  bool held_;
};

// What the name stands for now, links not followed; false when nothing
// does, or it cannot be looked at.
bool StatusOf(const NameInFolder& file, struct stat* status) {
  return fstatat(file.folder.get(), file.name.c_str(), status, AT_SYMLINK_NOFOLLOW) == 0;
}

// Takes the lock that stands for "shared with no other writer" on the open
// file: false when another writer holds it, or when the name no longer
// names this file (moved away or replaced between the open and the lock),
// so that a file is held only under the name it was opened by.
bool HoldAlone(int descriptor, const NameInFolder& file) {
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) return false;
  struct stat held, named;
  return fstat(descriptor, &held) == 0 && StatusOf(file, &named) && S_ISREG(held.st_mode) &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Whether `named`, what a name stands for, may be emptied and written: a
// regular file of this user's own with no other name. A second link would
// carry the writing into a file elsewhere; another user's file, or a FIFO,
// a folder or a link, is not a file this user left.
bool IsOwnLeftover(const struct stat& named) {
  return S_ISREG(named.st_mode) && named.st_nlink == 1 && named.st_uid == geteuid();
}

// TRUNCATE_EXISTING: the file at the name, emptied once held; anything
// that is not an own leftover is removed (a FIFO, a link, another's file,
// an empty folder) and a new file made in its place. Invalid while another
// writer holds the file. The look and the removal are made under the
// folder's lock, which every open that creates shares, so that no file
// another caller has just made, and not yet held, is taken for a plant.
int OpenLeftover(const NameInFolder& file, int flags) {
  const FolderLock folder(file.folder.get(), LOCK_EX);
  const int in = file.folder.get();
  const char* name = file.name.c_str();
  struct stat named;
  if (!folder.held()) return -1;
  if (!StatusOf(file, &named)) {
    if (errno != ENOENT) return -1;
  } else if (IsOwnLeftover(named)) {
    return openat(in, name, flags | O_NOFOLLOW | O_NONBLOCK);
  } else if (unlinkat(in, name, 0) != 0 && unlinkat(in, name, AT_REMOVEDIR) != 0) {
    return -1;
  }
  return openat(in, name, flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
}

// The handle of `descriptor` (closed on failure), held alone when asked
// and emptied once held.
HANDLE Held(int descriptor, const NameInFolder& file, bool alone, bool empty) {
  if (descriptor < 0) return INVALID_HANDLE_VALUE;
  if ((alone && !HoldAlone(descriptor, file)) || (empty && ftruncate(descriptor, 0) != 0)) {
    close(descriptor);
    return INVALID_HANDLE_VALUE;
  }
  return HandleFromDescriptor(descriptor);
}

}  // namespace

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

PathParts SplitPath(const std::string& hostPath) {
  const size_t name = hostPath.rfind('/') + 1;  // 0 without a slash
  return {hostPath.substr(0, name), hostPath.substr(name)};
}

NameInFolder InFolderAsItStands(const char* path) {
  const PathParts parts = SplitPath(HostPath(path));
  const char* folder = parts.folder.empty() ? "." : parts.folder.c_str();
  return {UniqueDescriptor(open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC)), parts.name};
}

HANDLE OpenFileIn(const NameInFolder& file, DWORD desiredAccess, DWORD shareMode,
                  DWORD creationDisposition) {
  const bool reads = (desiredAccess & GENERIC_READ) != 0;
  const bool writes = (desiredAccess & GENERIC_WRITE) != 0;
  const int flags = O_CLOEXEC | (reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY);
  const bool alone = writes && (shareMode & FILE_SHARE_WRITE) == 0;
  const int in = file.folder.get();
  if (creationDisposition == CREATE_NEW) {
    // Made and held under the folder's shared lock: see OpenLeftover.
    const FolderLock folder(in, LOCK_SH);
    return folder.held() ? Held(openat(in, file.name.c_str(),
                                       flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0644),
                                file, alone, false)
                         : INVALID_HANDLE_VALUE;
  }
  if (creationDisposition == TRUNCATE_EXISTING) {
    return Held(OpenLeftover(file, flags), file, alone, true);
  }
  if (creationDisposition == OPEN_EXISTING) {
    // A FIFO opens at once, as a Windows pipe name does.
    return Held(openat(in, file.name.c_str(), flags | O_NONBLOCK), file, alone, false);
  }
  return INVALID_HANDLE_VALUE;
}

BOOL RenameFileIn(const NameInFolder& from, const NameInFolder& to, DWORD flags) {
  const int source = from.folder.get();
  const int target = to.folder.get();
  if ((flags & MOVEFILE_REPLACE_EXISTING) != 0) {
    return renameat(source, from.name.c_str(), target, to.name.c_str()) == 0;
  }
  // Without replace-existing an existing target is refused: link fails then.
  if (linkat(source, from.name.c_str(), target, to.name.c_str(), 0) != 0) return 0;
  return unlinkat(source, from.name.c_str(), 0) == 0;
}

BOOL RemoveFileIn(const NameInFolder& file) {
  return unlinkat(file.folder.get(), file.name.c_str(), 0) == 0;
}

}  // namespace kelvane::posix

namespace kelvane::host {

using posix::DescriptorFromHandle;
using posix::InFolderAsItStands;

HANDLE OpenFile(const char* path, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition) {
  return posix::OpenFileIn(InFolderAsItStands(path), desiredAccess, shareMode, creationDisposition);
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

// The device and inode stand for the volume and the index.
BOOL FileInformation(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
  struct stat status;
  if (fstat(DescriptorFromHandle(file), &status) != 0) return 0;
  const auto device = static_cast<std::uint64_t>(status.st_dev);
  const auto inode = static_cast<std::uint64_t>(status.st_ino);
  const auto size = static_cast<std::uint64_t>(status.st_size);
  *information = {};
  information->dwFileAttributes =
      S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  information->dwVolumeSerialNumber = static_cast<DWORD>(device ^ (device >> 32));
  information->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  information->nFileSizeLow = static_cast<DWORD>(size);
  information->nNumberOfLinks = static_cast<DWORD>(status.st_nlink);
  information->nFileIndexHigh = static_cast<DWORD>(inode >> 32);
  information->nFileIndexLow = static_cast<DWORD>(inode);
  return 1;
}

BOOL CloseFile(HANDLE file) { return close(DescriptorFromHandle(file)) == 0; }

BOOL RenameFile(const char* from, const char* to, DWORD flags) {
  return posix::RenameFileIn(InFolderAsItStands(from), InFolderAsItStands(to), flags);
}

BOOL RemoveFile(const char* path) { return posix::RemoveFileIn(InFolderAsItStands(path)); }

}  // namespace kelvane::host
