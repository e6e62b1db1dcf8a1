#include "standin/safe_folders.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>

namespace kelvane::standin {
namespace {

bool IsSafeAncestor(const struct stat& status) {
  const bool owner = status.st_uid == 0 || status.st_uid == geteuid();
  const bool othersWrite = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return S_ISDIR(status.st_mode) && owner && (!othersWrite || (status.st_mode & S_ISVTX) != 0);
}

bool IsOwnSafe(const struct stat& status) {
  return S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
         (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// `folder` when `judge` accepts what its descriptor holds; else -1, with
// `folder` closed.
int Judged(int folder, bool (*judge)(const struct stat&)) {
  struct stat status {};
  if (folder >= 0 && fstat(folder, &status) == 0 && judge(status)) return folder;
  if (folder >= 0) close(folder);
  return -1;
}

}  // namespace

UnsafeAncestor FindUnsafeAncestor(const std::string& path) {
  UnsafeAncestor unsafe;
  // The folders the path truly passes through, links resolved.
  char* const resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) {
    unsafe.found = true;
    unsafe.path = path;
    return unsafe;
  }
  const std::string real(resolved);
  free(resolved);
  // "/", "/a", "/a/b" for "/a/b/c".
  for (size_t end = 0; (end = real.find('/', end)) != std::string::npos; ++end) {
    unsafe.path = end == 0 ? "/" : real.substr(0, end);
    if (stat(unsafe.path.c_str(), &unsafe.status) != 0 || !IsSafeAncestor(unsafe.status)) {
      unsafe.found = true;
      return unsafe;
    }
  }
  return {};
}

bool IsOwnSafeFolder(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && IsOwnSafe(status) &&
         !FindUnsafeAncestor(path).found;
}

int OpenOwnSafeFolder(const std::string& path) {
  // The folder named must be one, not a link to one, as IsOwnSafeFolder
  // asks; the folders above are walked as the path truly runs, links
  // resolved, then opened one below the other.
  struct stat named {};
  char* const resolved = lstat(path.c_str(), &named) == 0 && S_ISDIR(named.st_mode)
                             ? realpath(path.c_str(), nullptr)
                             : nullptr;
  if (resolved == nullptr) return -1;
  const std::string real(resolved);
  free(resolved);
  // "a", "b", "c" below "/" for "/a/b/c", the last judged as this user's.
  int folder = Judged(open("/", kFolderFlags), real == "/" ? IsOwnSafe : IsSafeAncestor);
  for (size_t start = 1; folder >= 0 && start < real.size();) {
    const size_t end = std::min(real.find('/', start), real.size());
    const std::string name = real.substr(start, end - start);
    const int next = openat(folder, name.c_str(), kFolderFlags);
    close(folder);
    folder = Judged(next, end == real.size() ? IsOwnSafe : IsSafeAncestor);
    start = end + 1;
  }
  return folder;
}

int OpenOwnSafeFolderAt(int parent, const char* name) {
  return Judged(openat(parent, name, kFolderFlags), IsOwnSafe);
}

}  // namespace kelvane::standin
