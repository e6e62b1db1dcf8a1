#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include "base/unique_descriptor.h"
#include "standin/root.h"
#include "tools/frontend/change_lock.h"
#include "tools/frontend/process_description.h"
#include "tools/frontend/timing.h"

namespace kelvane::frontend {
namespace {

// A write lock on the whole file. A record lock rather than flock(2): the
// system then tells who holds it (F_GETLK), and it is not handed on to
// children. It belongs to the process, and closing any descriptor of the
// file drops it, so this process opens the file once.
struct flock WholeFile(short type) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

bool TryLock(int fd) {
  struct flock lock = WholeFile(F_WRLCK);
  return fcntl(fd, F_SETLK, &lock) == 0;
}

// Whether a failed TryLock found the lock held by another, rather than
// failing for its own reason.
bool HeldByAnother(int error) { return error == EACCES || error == EAGAIN; }

// The pid of the process holding the lock; 0 when not known (it was
// released meanwhile, or the system does not say).
unsigned long Holder(int fd) {
  struct flock lock = WholeFile(F_WRLCK);
  if (fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK || lock.l_pid <= 0) return 0;
  return static_cast<unsigned long>(lock.l_pid);
}

// How often a wait for the lock looks again.
constexpr std::chrono::milliseconds kPollEvery{50};

void Pause(std::chrono::milliseconds pause) {
  const struct timespec delay = {0, static_cast<long>(pause.count()) * 1000000L};
  nanosleep(&delay, nullptr);
}

}  // namespace

ChangeLock::ChangeLock(std::chrono::milliseconds patience,
                       const std::function<void(const Message& holder)>& waiting) {
  const std::string root = standin::Root();
  if (root.empty()) return;
  const std::string path = root + "/kelvanectl.lock";
  UniqueDescriptor fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd) {
    // No root folder: no driver serves there, which the probe then says.
    if (errno != ENOENT) {
      state_ = State::kFailed;
      error_ = Say("cannot open %s: %s", path, ErrorText(errno));
    }
    return;
  }
  const Clock::time_point deadline = Clock::now() + patience;
  bool told = false, lookedAgain = false;
  while (!TryLock(fd.get())) {
    if (!HeldByAnother(errno)) {
      state_ = State::kFailed;
      error_ = Say("cannot lock %s: %s", path, ErrorText(errno));
      return;
    }
    const unsigned long holder = Holder(fd.get());
    // Released between the two calls: it is likely free now.
    if (holder == 0 && !lookedAgain) {
      lookedAgain = true;
      continue;
    }
    if (Clock::now() >= deadline) {
      state_ = State::kBusy;
      error_ = DescribeProcess(holder);
      return;
    }
    if (!told) waiting(DescribeProcess(holder));
    told = true;
    Pause(kPollEvery);
  }
  handle_ = fd.release();
}

ChangeLock::~ChangeLock() {
  if (handle_ != -1) UniqueDescriptor(static_cast<int>(handle_)).Close();
}

}  // namespace kelvane::frontend
