#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include "standin/root.h"
#include "tools/frontend/change_lock.h"

namespace kelvane::frontend {
namespace {

int Flock(int fd, int operation) {
  int result;
  do {
    result = flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

ChangeLock::ChangeLock(const std::function<void()>& waiting) {
  const std::string root = standin::Root();
  if (root.empty()) return;
  const std::string path = root + "/kelvanectl.lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    // No root folder: no driver serves there, which the probe then says.
    if (errno != ENOENT) error_ = Say("cannot open %s: %s", path, ErrorText(errno));
    return;
  }
  // Stored before locking, so that the destructor closes the descriptor even when the lock fails.
  handle_ = fd;
  if (Flock(fd, LOCK_EX | LOCK_NB) == 0) return;
  if (errno == EWOULDBLOCK) {
    waiting();
    if (Flock(fd, LOCK_EX) == 0) return;
  }
  error_ = Say("cannot lock %s: %s", path, ErrorText(errno));
}

ChangeLock::~ChangeLock() {
  // The file stays behind: unlinking it could let two processes lock different files under one
  // name.
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

}  // namespace kelvane::frontend
