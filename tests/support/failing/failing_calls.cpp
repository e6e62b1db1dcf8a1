#include "tests/support/failing/failing_calls.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

extern "C" {
int __real_open(const char* path, int flags, ...);
ssize_t __real_pwrite(int file, const void* bytes, size_t length, off_t offset);
int __real_fsync(int file);
int __real_fdatasync(int file);
int __real_ftruncate(int file, off_t length);
int __real_rename(const char* from, const char* to);
int __real_link(const char* from, const char* to);
int __real_unlink(const char* path);
int __real_flock(int file, int operation);
int __real_fstat(int file, struct stat* status);
int __real_lstat(const char* path, struct stat* status);
ssize_t __real_write(int file, const void* bytes, size_t length);
int __real_poll(struct pollfd* descriptors, nfds_t count, int timeout);
ssize_t __real_send(int socket, const void* bytes, size_t length, int flags);
ssize_t __real_recv(int socket, void* bytes, size_t length, int flags);
int __real_getsockopt(int socket, int level, int name, void* value, socklen_t* length);
int __real_openat(int folder, const char* path, int flags, ...);
int __real_fstatat(int folder, const char* path, struct stat* status, int flags);
int __real_renameat(int fromFolder, const char* from, int toFolder, const char* to);
int __real_linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags);
int __real_unlinkat(int folder, const char* path, int flags);
void* __real_malloc(size_t bytes);
int __real_nanosleep(const struct timespec* duration, struct timespec* remaining);
}

namespace kelvane::testing {
namespace {

struct Sweep {
  bool armed = false;
  int nth = 0;
  bool persistent = false;
  int error = EIO;
  const char* only = nullptr;
  int calls = 0;
  std::set<std::string> failed;
};

Sweep& TheSweep() {
  static Sweep sweep;
  return sweep;
}

struct Interposed {
  const char* name = nullptr;
  const char* path = nullptr;
  std::function<void()> action;
};

std::vector<Interposed>& TheInterposed() {
  static std::vector<Interposed> interposed;
  return interposed;
}

// Whether the call `name` (on `path`, when it takes one) fails; errno is
// then the sweep's. A call made only `whenNamed` is counted only when the
// sweep names it. An action interposed before it runs first.
bool Fails(const char* name, bool whenNamed = false, const char* path = nullptr) {
  std::vector<Interposed>& pending = TheInterposed();
  const auto due = std::find_if(pending.begin(), pending.end(), [&](const Interposed& next) {
    return strcmp(next.name, name) == 0 &&
           (next.path == nullptr || (path != nullptr && strcmp(next.path, path) == 0));
  });
  if (due != pending.end()) {
    const std::function<void()> action = std::move(due->action);
    pending.erase(due);
    action();
  }
  Sweep& sweep = TheSweep();
  const bool counted = sweep.only != nullptr ? strcmp(sweep.only, name) == 0 : !whenNamed;
  if (!sweep.armed || !counted) return false;
  ++sweep.calls;
  if (sweep.calls < sweep.nth || (sweep.calls > sweep.nth && !sweep.persistent)) return false;
  sweep.failed.insert(name);
  errno = sweep.error;
  return true;
}

}  // namespace

FailingCalls::FailingCalls(int nth, bool persistent, int error, const char* only) {
  Sweep& sweep = TheSweep();
  sweep = Sweep{};
  sweep.armed = true;
  sweep.nth = nth;
  sweep.persistent = persistent;
  sweep.error = error;
  sweep.only = only;
}

FailingCalls::~FailingCalls() { TheSweep().armed = false; }

const std::set<std::string>& FailingCalls::failed() const { return TheSweep().failed; }

int FailingCalls::counted() const { return TheSweep().calls; }

void BeforeNextCall(const char* name, std::function<void()> action, const char* path) {
  TheInterposed().push_back(Interposed{name, path, std::move(action)});
}

void ForgetNextCalls() { TheInterposed().clear(); }

}  // namespace kelvane::testing

using kelvane::testing::Fails;

namespace {

// The mode that open and openat take after their flags, given O_CREAT only.
mode_t CreationMode(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

}  // namespace

extern "C" {

int __wrap_open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = CreationMode(flags, arguments);
  va_end(arguments);
  return Fails("open", false, path) ? -1 : __real_open(path, flags, mode);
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
  return Fails("rename", false, from) ? -1 : __real_rename(from, to);
}

int __wrap_link(const char* from, const char* to) {
  return Fails("link", false, from) ? -1 : __real_link(from, to);
}

int __wrap_unlink(const char* path) { return Fails("unlink", false, path) ? -1 : __real_unlink(path); }

int __wrap_flock(int file, int operation) {
  return Fails("flock") ? -1 : __real_flock(file, operation);
}

int __wrap_fstat(int file, struct stat* status) {
  return Fails("fstat") ? -1 : __real_fstat(file, status);
}

int __wrap_lstat(const char* path, struct stat* status) {
  return Fails("lstat", false, path) ? -1 : __real_lstat(path, status);
}

ssize_t __wrap_write(int file, const void* bytes, size_t length) {
  return Fails("write") ? -1 : __real_write(file, bytes, length);
}

int __wrap_poll(struct pollfd* descriptors, nfds_t count, int timeout) {
  return Fails("poll") ? -1 : __real_poll(descriptors, count, timeout);
}

ssize_t __wrap_send(int socket, const void* bytes, size_t length, int flags) {
  return Fails("send") ? -1 : __real_send(socket, bytes, length, flags);
}

ssize_t __wrap_recv(int socket, void* bytes, size_t length, int flags) {
  return Fails("recv") ? -1 : __real_recv(socket, bytes, length, flags);
}

int __wrap_getsockopt(int socket, int level, int name, void* value, socklen_t* length) {
  return Fails("getsockopt") ? -1 : __real_getsockopt(socket, level, name, value, length);
}

int __wrap_openat(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = CreationMode(flags, arguments);
  va_end(arguments);
  return Fails("openat", false, path) ? -1 : __real_openat(folder, path, flags, mode);
}

int __wrap_fstatat(int folder, const char* path, struct stat* status, int flags) {
  return Fails("fstatat", false, path) ? -1 : __real_fstatat(folder, path, status, flags);
}

int __wrap_renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  return Fails("renameat", false, from) ? -1 : __real_renameat(fromFolder, from, toFolder, to);
}

int __wrap_linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  return Fails("linkat", false, from) ? -1 : __real_linkat(fromFolder, from, toFolder, to, flags);
}

int __wrap_unlinkat(int folder, const char* path, int flags) {
  return Fails("unlinkat", false, path) ? -1 : __real_unlinkat(folder, path, flags);
}

void* __wrap_malloc(size_t bytes) { return Fails("malloc", true) ? nullptr : __real_malloc(bytes); }

int __wrap_nanosleep(const struct timespec* duration, struct timespec* remaining) {
  return Fails("nanosleep") ? -1 : __real_nanosleep(duration, remaining);
}

}  // extern "C"
