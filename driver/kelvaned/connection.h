// One client of the daemon: a connected socket, the model handle it holds,
// the request frame being read and the answer being written. A client has
// one request in flight at a time: nothing more is read until its answer
// is out. Times are milliseconds of the monotonic clock; the connection
// keeps when its current phase began and when it last moved bytes, for
// the server's timeouts.
#ifndef KELVANE_DRIVER_KELVANED_CONNECTION_H
#define KELVANE_DRIVER_KELVANED_CONNECTION_H

#include <stddef.h>
#include <stdint.h>

#include <utility>
#include <vector>

#include "base/unique_descriptor.h"
#include "driver/kelvaned/peer.h"
#include "standin/socket_frame.h"

namespace kelvane::daemon {

class Connection {
 public:
  Connection(UniqueDescriptor socket, uint32_t handle, Peer peer, int64_t now)
      : socket_(std::move(socket)),
        handle_(handle),
        peer_(peer),
        phaseStarted_(now),
        lastActivity_(now) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int socket() const { return socket_.get(); }
  uint32_t handle() const { return handle_; }
  Peer peer() const { return peer_; }
  bool Writing() const { return sent_ < output_.size(); }
  // Waiting for a next frame after an answer, with none of it received.
  bool Idle() const { return answered_ && !Writing() && headerRead_ == 0; }
  // When the current phase began: the connection was accepted, the frame
  // being received began, the answer was queued, or it was written.
  int64_t phaseStarted() const { return phaseStarted_; }
  // When the client last sent or took bytes, or connected.
  int64_t lastActivity() const { return lastActivity_; }

  enum class Progress { kPartial, kRequest, kDrop };
  // Reads what the socket holds of the current request. kRequest when it
  // is whole; kDrop when the client hung up or broke the frame rules.
  Progress Read(int64_t now);
  const frame::Request& request() const { return request_; }
  const uint8_t* input() const { return input_.data(); }

  // Queues the answer to the current request and readies the next one.
  void Answer(bool success, const uint8_t* out, uint32_t returned, int64_t now);
  // Writes what the socket takes of the answer; false when the client is gone.
  bool Write(int64_t now);

 private:
  UniqueDescriptor socket_;
  uint32_t handle_;
  Peer peer_;
  uint8_t header_[frame::kRequestHeaderLength] = {};
  uint32_t headerRead_ = 0;
  frame::Request request_{};
  std::vector<uint8_t> input_;
  uint32_t inputRead_ = 0;
  std::vector<uint8_t> output_;
  size_t sent_ = 0;
  bool answered_ = false;
  int64_t phaseStarted_;
  int64_t lastActivity_;
};

}  // namespace kelvane::daemon

#endif  // KELVANE_DRIVER_KELVANED_CONNECTION_H
