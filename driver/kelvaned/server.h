// The daemon's loop: accepts the owner's connections on the device socket,
// gives each a model handle, and answers their request frames one at a
// time through the model, persisting the lists whenever they change.
#ifndef KELVANE_DRIVER_KELVANED_SERVER_H
#define KELVANE_DRIVER_KELVANED_SERVER_H

#include <signal.h>

#include <memory>
#include <vector>

#include "driver/kelvaned/connection.h"
#include "driver/kelvaned/state_file.h"
#include "driver/model/model.h"

namespace kelvane::daemon {

class Server {
 public:
  Server(DriverModel* model, StateFile* state, int listener)
      : model_(model), state_(state), listener_(listener) {}
  ~Server();  // closes every connection and the listener
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Serves until `stop` is set by a signal handler. The stopping signals
  // are blocked outside the wait; `waitMask` is the mask during it.
  // False when waiting fails.
  bool Run(const sigset_t& waitMask, const volatile sig_atomic_t& stop);

 private:
  void Accept();
  // Serves the connection's socket events; false to drop it.
  bool Serve(Connection* connection);
  void Answer(Connection* connection);

  DriverModel* model_;
  StateFile* state_;
  int listener_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::vector<uint8_t> output_;
};

}  // namespace kelvane::daemon

#endif  // KELVANE_DRIVER_KELVANED_SERVER_H
