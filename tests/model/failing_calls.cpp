/*
 * Stands between the code under test and six system calls, and turns chosen ones into failures.
 * The linker's --wrap sends a call of open to __wrap_open, and __real_open to the system's own.
 * Each wrapper first asks Fails, which counts all six calls in one common sequence, and on a
 * failure returns -1 without reaching the system. A FailingCalls object resets and arms the one
 * Sweep that the process holds, so only one object should be alive at a time. The state has no
 * lock.
 */
#include "tests/model/failing_calls.h"

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/types.h>
#include <unistd.h>

extern "C" {
int __real_open(const char* path, int flags, ...);
ssize_t __real_pwrite(int file, const void* bytes, size_t length, off_t offset);
int __real_fsync(int file);
int __real_fdatasync(int file);
int __real_ftruncate(int file, off_t length);
int __real_rename(const char* from, const char* to);
}

namespace kelvane::testing {
namespace {

struct Sweep {
  bool armed = false;
  int nth = 0;
  bool persistent = false;
  int calls = 0;
  std::set<std::string> failed;
};

Sweep& TheSweep() {
  static Sweep sweep;
  return sweep;
}

// Whether the call `name` fails; errno is then EIO.
bool Fails(const char* name) {
  Sweep& sweep = TheSweep();
  if (!sweep.armed) return false;
  ++sweep.calls;
  // With nth 3, calls 1 and 2 pass and call 3 fails; call 4 and later ones fail only when
  // persistent.
  if (sweep.calls < sweep.nth || (sweep.calls > sweep.nth && !sweep.persistent)) return false;
  sweep.failed.insert(name);
  // Set last, since the insert above allocates and may change errno.
  errno = EIO;
  return true;
}

}  // namespace

FailingCalls::FailingCalls(int nth, bool persistent) {
  Sweep& sweep = TheSweep();
  // Drops the count and names of an earlier sweep.
  sweep = Sweep{};
  sweep.armed = true;
  sweep.nth = nth;
  sweep.persistent = persistent;
}

// Leaves the names in place until the next sweep starts.
FailingCalls::~FailingCalls() { TheSweep().armed = false; }

const std::set<std::string>& FailingCalls::failed() const { return TheSweep().failed; }

}  // namespace kelvane::testing

using kelvane::testing::Fails;

extern "C" {

int __wrap_open(const char* path, int flags, ...) {
  mode_t mode = 0;
  // A mode is passed only with O_CREAT; reading an argument that was not passed is undefined.
  if ((flags & O_CREAT) != 0) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, unsigned));
    va_end(arguments);
  }
  return Fails("open") ? -1 : __real_open(path, flags, mode);
}

ssize_t __wrap_pwrite(int file, const void* bytes, size_t length, off_t offset) {
  return Fails("pwrite") ? -1 : __real_pwrite(file, bytes, length, offset);
}

int __wrap_fsync(int file) { return Fails("fsync") ? -1 : __real_fsync(file); }

int __wrap_fdatasync(int file) { return Fails("fdatasync") ? -1 : __real_fdatasync(file); }

int __wrap_ftruncate(int file, off_t length) {
  return Fails("ftruncate") ? -1 : __real_ftruncate(file, length);
}

int __wrap_rename(const char* from, const char* to) {
  return Fails("rename") ? -1 : __real_rename(from, to);
}

}  // extern "C"
