#include "standin/local_socket.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "base/unique_descriptor.h"

namespace kelvane::standin {
namespace {

// The address of `path`: the path itself when it fits, else the socket's
// name in its folder, opened here, as the kernel's link to that folder.
// The kernel walks the path the same way in both cases; the link makes
// the folder's part of the walk when the folder is opened.
class LocalAddress {
 public:
  explicit LocalAddress(const std::string& path) {
    address_.sun_family = AF_UNIX;
    if (path.size() < sizeof address_.sun_path) {
      memcpy(address_.sun_path, path.c_str(), path.size() + 1);
      valid_ = true;
      return;
    }
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
      errno = ENAMETOOLONG;
      return;
    }
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    folder_.reset(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder_.valid()) return;
    const int length = snprintf(address_.sun_path, sizeof address_.sun_path, "/proc/self/fd/%d/%s",
                                folder_.get(), path.c_str() + slash + 1);
    valid_ = length > 0 && static_cast<size_t>(length) < sizeof address_.sun_path;
    if (!valid_) errno = ENAMETOOLONG;
  }

  bool valid() const { return valid_; }
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }
  socklen_t size() const { return sizeof address_; }

 private:
  sockaddr_un address_{};
  UniqueDescriptor folder_;
  bool valid_ = false;
};

}  // namespace

int ConnectLocal(const std::string& path, int timeoutMs) {
  const LocalAddress address(path);
  if (!address.valid()) return -1;
  UniqueDescriptor socket(
      ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (timeoutMs > 0 ? 0 : SOCK_NONBLOCK), 0));
  if (!socket.valid()) return -1;
  // A local connect waits for room in the backlog, bounded by the send
  // timeout; a non-blocking one never waits (EAGAIN) and cannot be polled
  // for, unlike a network connect.
  const timeval bound{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  if ((timeoutMs > 0 &&
       setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound) != 0) ||
      connect(socket.get(), address.get(), address.size()) != 0) {
    return -1;  // the socket closes, errno stays the call's
  }
  return socket.release();
}

int BindLocal(const std::string& path, bool nonBlocking) {
  const LocalAddress address(path);
  if (!address.valid()) return -1;
  UniqueDescriptor socket(
      ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0));
  if (!socket.valid() || bind(socket.get(), address.get(), address.size()) != 0) return -1;
  return socket.release();
}

}  // namespace kelvane::standin
