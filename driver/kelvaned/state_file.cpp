#include "driver/kelvaned/state_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "base/wipe.h"

namespace kelvane::daemon {
namespace {

std::string Reason(const char* what) { return std::string(what) + ": " + strerror(errno); }

// Repeats `transfer` (read or write) until `length` bytes have gone; false
// on an error or an early end.
template <typename Byte, typename Transfer>
bool TransferAll(int file, Byte* bytes, size_t length, Transfer transfer) {
  while (length > 0) {
    const ssize_t n = transfer(file, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; the new state is in place either way.
void FlushFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return;
  fsync(directory);
  close(directory);
}

}  // namespace

StateFile::StateFile(std::string path)
    : path_(std::move(path)), saved_(kModelImageLength), pending_(kModelImageLength) {}

StateFile::~StateFile() {
  SecureWipe(saved_.data(), kModelImageLength);
  SecureWipe(pending_.data(), kModelImageLength);
}

bool StateFile::Load(DriverModel* model, std::string* error) {
  // Not blocking: a FIFO planted there is refused at once, not waited on.
  const int file = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (file < 0 && errno == ENOENT) {
    ModelSaveImage(model, saved_.data());
    return true;
  }
  if (file < 0) {
    *error = Reason("cannot be opened");
    return false;
  }
  struct stat status {};
  bool loaded = false;
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    *error = "is not a regular file";
  } else if (status.st_size != static_cast<off_t>(kModelImageLength)) {
    *error = "has " + std::to_string(status.st_size) + " bytes; a driver state has " +
             std::to_string(kModelImageLength);
  } else if (!TransferAll(file, saved_.data(), kModelImageLength, read)) {
    *error = Reason("cannot be read");
  } else if (!ModelRestoreImage(model, saved_.data(), kModelImageLength)) {
    *error = "is damaged or not a driver state (magic, version, checksum or an entry is wrong)";
  } else {
    loaded = true;
  }
  close(file);
  return loaded;
}

bool StateFile::Save(DriverModel* model, std::string* error) {
  ModelSaveImage(model, pending_.data());
  if (!Write(pending_, error)) {
    ModelRestoreImage(model, saved_.data(), kModelImageLength);
    return false;
  }
  std::swap(saved_, pending_);
  return true;
}

bool StateFile::Write(const std::vector<uint8_t>& image, std::string* error) const {
  const std::string temporary = path_ + ".tmp";
  // A new file, never one already there (through a symbolic link, or one
  // that someone holds open): a stale one is removed first.
  unlink(temporary.c_str());
  const int file =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (file < 0) {
    *error = Reason("cannot create the temporary file");
    return false;
  }
  bool written = TransferAll(file, image.data(), image.size(), write) && fsync(file) == 0;
  if (!written) *error = Reason("cannot write the temporary file");
  if (close(file) != 0 && written) {
    written = false;
    *error = Reason("cannot close the temporary file");
  }
  if (written && rename(temporary.c_str(), path_.c_str()) != 0) {
    written = false;
    *error = Reason("cannot rename the temporary file");
  }
  if (!written) {
    unlink(temporary.c_str());
    return false;
  }
  FlushFolderOf(path_);
  return true;
}

}  // namespace kelvane::daemon
