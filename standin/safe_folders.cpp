#include "standin/safe_folders.h"

#include <stdlib.h>
#include <unistd.h>

namespace kelvane::standin {
namespace {

bool IsSafeAncestor(const struct stat& status) {
  const bool owner = status.st_uid == 0 || status.st_uid == geteuid();
  const bool othersWrite = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return S_ISDIR(status.st_mode) && owner && (!othersWrite || (status.st_mode & S_ISVTX) != 0);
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
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
         !FindUnsafeAncestor(path).found;
}

}  // namespace kelvane::standin
