// The daemon's loop: accepts the owner's connections on the device socket,
// gives each a model handle, and answers their request frames one at a
// time through the model, persisting the lists whenever they change.
//
// No client can hold the others out. A frame must arrive whole, and an
// answer be taken, within the frame timeout; a client idle after its
// answer is closed after the idle timeout. When every model handle or the
// descriptors the daemon may hold are taken, the client idle the longest
// makes room for a new one. Every accepted change is logged with the
// peer that asked for it; refused sealed requests a line a minute at most
// for each reason, the last count at shutdown. Each turn of the loop accepts a bounded number
// of connections, after serving the established ones. When the system has
// no descriptor left, or the limit falls below the descriptors polled, the
// client idle the longest is closed; with no client to close, accepting
// pauses.
#ifndef KELVANE_DRIVER_KELVANED_SERVER_H
#define KELVANE_DRIVER_KELVANED_SERVER_H

#include <signal.h>
#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <utility>
#include <vector>

#include "base/unique_descriptor.h"
#include "driver/kelvaned/connection.h"
#include "driver/kelvaned/event_log.h"
#include "driver/kelvaned/refusal_log.h"
#include "driver/kelvaned/state_file.h"
#include "driver/model/model.h"

namespace kelvane::daemon {

struct Timeouts {
  int frameMs =
      5000;  // to send a whole frame from its first byte (or from connecting), or take an answer
  int idleMs = 10000;  // between an answer and the next frame
};

class Server {
 public:
  Server(DriverModel* model, StateFile* state, UniqueDescriptor listener, Timeouts timeouts)
      : model_(model), state_(state), listener_(std::move(listener)), timeouts_(timeouts) {}
  ~Server();  // closes every connection and the listener
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Serves until `stop` is set by a signal handler. The stopping signals
  // are blocked outside the wait; `waitMask` is the mask during it.
  // False when waiting fails.
  bool Run(const sigset_t& waitMask, const volatile sig_atomic_t& stop);

 private:
  void Accept(int64_t now);
  // Gives the new socket a model handle and a place in the table, closing
  // the longest-idle client when the table is full; closes the socket
  // when it cannot.
  void Admit(UniqueDescriptor socket, int64_t now);
  // Closes the client idle the longest; false when there is none.
  bool MakeRoom();
  void Drop(size_t index);
  void DropExpired(int64_t now);
  int64_t Deadline(const Connection& connection) const;
  // Milliseconds until the next deadline or the end of a pause in
  // accepting; -1 when there is neither.
  int64_t UntilNextEvent(int64_t now) const;
  // Serves the connection's socket events; false to drop it.
  bool Serve(Connection* connection, int64_t now);
  void Answer(Connection* connection, int64_t now);

  DriverModel* model_;
  StateFile* state_;
  UniqueDescriptor listener_;
  Timeouts timeouts_;
  int64_t acceptingResumes_ = 0;  // accepting pauses until then
  std::vector<std::unique_ptr<Connection>> connections_;
  std::vector<uint8_t> output_;
  EventLog events_;
  RefusalLog refusals_{&events_};
};

}  // namespace kelvane::daemon

#endif  // KELVANE_DRIVER_KELVANED_SERVER_H
