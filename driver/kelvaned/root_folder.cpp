#include "driver/kelvaned/root_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/kelvaned/new_files.h"
#include "driver/kelvaned/strict_modes.h"
#include "driver/kelvaned/translation.h"
#include "standin/local_socket.h"
#include "standin/safe_folders.h"

namespace kelvane::daemon {
namespace {

constexpr int kBacklog = 16;

bool Secure(const std::string& path, const struct stat& status, std::string* error) {
  *error = InsecureBecause(path, status);
  return error->empty();
}

// A folder of the owner's alone: made 0700 when missing (the daemon's
// umask is 077); an existing one must be the owner's and writable by
// nobody else.
bool MakeFolder(const std::string& path, std::string* error) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = Reason(Tr("cannot create %s"), path);
    return false;
  }
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    *error = Format(Tr("%s is not a folder"), path.c_str());
    return false;
  }
  return Secure(path, status, error);
}

// The state, when there is one: a regular file there must be the owner's
// and writable by nobody else. Whatever else stands there, its opener
// refuses.
bool CheckState(const std::string& path, std::string* error) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return true;
    *error = Reason(Tr("cannot examine %s"), path);
    return false;
  }
  return !S_ISREG(status.st_mode) || Secure(path, status, error);
}

// Every folder above the root: another user who may change one could move
// the root away and put their own in its place, into which the owner's
// tools would then write.
bool CheckAncestors(const std::string& root, std::string* error) {
  const standin::UnsafeAncestor unsafe = standin::FindUnsafeAncestor(root);
  if (!unsafe.found) return true;
  // TRANSLATORS: a folder above the root, the uid that owns it, its mode
  // in octal, then the root.
  *error = Format(Tr("%s, a folder above the root, belongs to uid %u with mode %04o: a user other "
                     "than root and kelvaned's could put a root of their own in the place of %s. "
                     "Serve a root whose every folder above belongs to root or to you and is "
                     "writable by nobody else (or is sticky, as /tmp is)."),
                  unsafe.path.c_str(), static_cast<unsigned>(unsafe.status.st_uid),
                  static_cast<unsigned>(unsafe.status.st_mode & 07777), root.c_str());
  return false;
}

}  // namespace

RootFolder::~RootFolder() {
  if (listening_) unlink(SocketPath().c_str());
}

bool RootFolder::Prepare(std::string* error) {
  const std::string devices = root_ + "/dev";
  if (!MakeFolder(root_, error) || !CheckAncestors(root_, error) || !MakeFolder(devices, error) ||
      !MakeFolder(root_ + "/system32", error) || !CheckState(StatePath(), error)) {
    return false;
  }
  // The device folder guards the socket: nobody else may even reach it.
  if (chmod(devices.c_str(), 0700) != 0) {
    *error = Reason(Tr("cannot restrict %s"), devices);
    return false;
  }
  const std::string lockPath = root_ + "/kelvaned.lock";
  // Opened by its name, not made anew: a daemon that still serves holds
  // the lock on the file that is there.
  lock_.reset(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
  if (!lock_.valid()) {
    *error = Reason(Tr("cannot open %s"), lockPath);
    return false;
  }
  struct stat status {};
  if (fstat(lock_.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    *error = Format(Tr("%s is not a regular file"), lockPath.c_str());
    return false;
  }
  if (!Secure(lockPath, status, error)) return false;
  if (flock(lock_.get(), LOCK_EX | LOCK_NB) != 0) {
    // TRANSLATORS: %s is the root folder.
    *error = errno == EWOULDBLOCK ? Format(Tr("another kelvaned serves %s"), root_.c_str())
                                  : Reason(Tr("cannot lock %s"), lockPath);
    return false;
  }
  return true;
}

UniqueDescriptor RootFolder::Listen(std::string* error) {
  const std::string path = SocketPath();
  // Under the lock, a socket left here is a dead daemon's.
  unlink(path.c_str());
  UniqueDescriptor listener(standin::BindLocal(path, true));
  listening_ = listener.valid();
  if (!listening_ || chmod(path.c_str(), 0600) != 0 || listen(listener.get(), kBacklog) != 0) {
    *error = Reason(Tr("cannot listen on %s"), path);
    return UniqueDescriptor();
  }
  return listener;
}

}  // namespace kelvane::daemon
