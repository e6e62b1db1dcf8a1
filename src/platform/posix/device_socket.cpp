#include "src/platform/posix/device_socket.h"

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

#include "base/unique_descriptor.h"
#include "src/platform/posix/files.h"
#include "standin/local_socket.h"
#include "standin/socket_frame.h"

namespace kelvane::posix {
namespace {

int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits until the socket is ready for `events`; false when the deadline
// passed first.
bool WaitFor(int socket, short events, int64_t deadline) {
  for (;;) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd ready{socket, events, 0};
    const int n = poll(&ready, 1, static_cast<int>(left));
    if (n > 0) return true;  // ready, or an error the next call reports
    if (n == 0 || errno != EINTR) return false;
  }
}

bool SendAll(int socket, const uint8_t* bytes, size_t length, int64_t deadline) {
  while (length > 0) {
    if (!WaitFor(socket, POLLOUT, deadline)) return false;
    const ssize_t n = send(socket, bytes, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

bool ReceiveAll(int socket, uint8_t* bytes, size_t length, int64_t deadline) {
  while (length > 0) {
    if (!WaitFor(socket, POLLIN, deadline)) return false;
    const ssize_t n = recv(socket, bytes, length, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;  // the driver closed the connection, or an error
    bytes += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// The answer is received here first, so that `out` sees only a whole one.
struct Payload {
  explicit Payload(uint32_t length)
      : bytes(static_cast<uint8_t*>(malloc(length == 0 ? 1 : length))) {}
  ~Payload() { free(bytes); }
  Payload(const Payload&) = delete;
  Payload& operator=(const Payload&) = delete;
  uint8_t* bytes;
};

// One frame each way; false when the exchange broke down on the way.
bool Exchange(int socket, const frame::Request& request, const void* in, void* out,
              frame::Response* response) {
  const int64_t deadline = NowMs() + standin::kDeviceTimeoutMs;
  uint8_t header[frame::kRequestHeaderLength];
  frame::EncodeRequest(request, header);
  if (!SendAll(socket, header, sizeof header, deadline) ||
      !SendAll(socket, static_cast<const uint8_t*>(in), request.inLength, deadline)) {
    return false;
  }
  uint8_t answer[frame::kResponseHeaderLength];
  if (!ReceiveAll(socket, answer, sizeof answer, deadline) ||
      !frame::DecodeResponse(answer, request.outLength, response)) {
    return false;
  }
  Payload payload(response->returned);
  if (payload.bytes == nullptr ||
      !ReceiveAll(socket, payload.bytes, response->returned, deadline)) {
    return false;
  }
  if (response->returned != 0) memcpy(out, payload.bytes, response->returned);
  return true;
}

// The driver runs as this user, or as root like a system service. A socket
// that another user put where the device should be is not the driver: it
// would learn every request and could answer anything.
bool PeerIsTrusted(int socket) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
  return peer.uid == geteuid() || peer.uid == 0;
}

}  // namespace

HANDLE ConnectDevice(const std::string& path) {
  UniqueDescriptor socket(standin::ConnectLocal(path, standin::kDeviceTimeoutMs));
  if (!socket.valid() || !PeerIsTrusted(socket.get())) return INVALID_HANDLE_VALUE;
  return HandleFromDescriptor(socket.release());
}

BOOL ExchangeFrame(HANDLE device, DWORD code, const void* in, DWORD inLength, void* out,
                   DWORD outLength, DWORD* returned) {
  DWORD ignored = 0;
  if (returned == nullptr) returned = &ignored;
  *returned = 0;
  const frame::Request request{code, inLength, outLength};
  if (!frame::FitsLimits(request) || (in == nullptr && inLength != 0) ||
      (out == nullptr && outLength != 0)) {
    return 0;
  }
  const int socket = DescriptorFromHandle(device);
  if (socket < 0) return 0;  // null or INVALID_HANDLE_VALUE: nothing to wait for
  frame::Response response{};
  if (!Exchange(socket, request, in, out, &response)) {
    shutdown(socket, SHUT_RDWR);
    return 0;
  }
  *returned = response.returned;
  return response.success ? 1 : 0;
}

}  // namespace kelvane::posix
