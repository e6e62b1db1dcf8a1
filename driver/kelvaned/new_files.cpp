/*
 * Reads and writes files whole, and replaces a file in one step. ReplaceWithNewFile fills a
 * temporary file beside the target, flushes it, renames it over the target and then flushes the
 * folder. The descriptor it returns still refers to the file after the rename. Reason takes its
 * text from errno, so it has to run before any cleanup that could change it.
 */
#include "driver/kelvaned/new_files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "driver/kelvaned/translation.h"

namespace kelvane::daemon {
namespace {

// Makes a rename durable; the new file is in place either way.
void FlushFolderOf(const std::string& path) {
  // The slash is kept, so "/a" gives "/" and not an empty name; a path without one lies in the
  // current folder.
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const UniqueDescriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) fsync(directory.get());
}

}  // namespace

std::string Reason(const char* format, const std::string& subject) {
  const int error = errno;
  return Format(format, subject.c_str()) + ": " + ErrorText(error);
}

ssize_t ReadUpTo(int file, uint8_t* bytes, size_t length) {
  size_t done = 0;
  while (done < length) {
    const ssize_t n = read(file, bytes + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // The end of the file is no error: with 100 bytes left of 4096 asked for, the result is 100.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool WriteAllAt(int file, const uint8_t* bytes, size_t length, off_t offset) {
  while (length > 0) {
    const ssize_t n = pwrite(file, bytes, length, offset);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes written counts as a failure, since retrying might never end.
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

UniqueDescriptor ReplaceWithNewFile(const std::string& path, const uint8_t* bytes, size_t length,
                                    std::string* error) {
  const std::string temporary = path + ".tmp";
  // A new file, never one already there (through a symbolic link, or one
  // that someone holds open): a stale one is removed first.
  unlink(temporary.c_str());
  UniqueDescriptor file(
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!file.valid()) {
    *error = Reason(Tr("cannot create %s"), temporary);
    return file;
  }
  // The flush comes before the rename; otherwise a crash could leave the final name on incomplete
  // contents.
  bool written = WriteAllAt(file.get(), bytes, length, 0) && fsync(file.get()) == 0;
  if (!written) *error = Reason(Tr("cannot write %s"), temporary);
  if (written && rename(temporary.c_str(), path.c_str()) != 0) {
    written = false;
    *error = Reason(Tr("cannot rename %s"), temporary);
  }
  if (!written) {
    file.reset();
    unlink(temporary.c_str());
  }
  FlushFolderOf(path);
  return file;
}

}  // namespace kelvane::daemon
