#include "driver/kelvaned/server.h"

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace kelvane::daemon {
namespace {

// Only the daemon's own user may use the device, as only administrators
// may open the real one.
bool PeerIsOwner(int socket) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == geteuid();
}

}  // namespace

Server::~Server() {
  for (const auto& connection : connections_) ModelClose(model_, connection->handle());
  close(listener_);
}

bool Server::Run(const sigset_t& waitMask, const volatile sig_atomic_t& stop) {
  std::vector<pollfd> ready;
  while (stop == 0) {
    ready.assign(1, {listener_, POLLIN, 0});
    for (const auto& connection : connections_) {
      ready.push_back(
          {connection->socket(), static_cast<short>(connection->Writing() ? POLLOUT : POLLIN), 0});
    }
    if (ppoll(ready.data(), ready.size(), nullptr, &waitMask) < 0) {
      if (errno == EINTR) continue;
      perror("kelvaned: poll");
      return false;
    }
    // Connections first, by position: accepting appends behind them.
    for (size_t i = connections_.size(); i-- > 0;) {
      if (ready[i + 1].revents != 0 && !Serve(connections_[i].get())) {
        ModelClose(model_, connections_[i]->handle());
        connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    if (ready[0].revents != 0) Accept();
  }
  return true;
}

void Server::Accept() {
  for (;;) {
    const int socket = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0) return;  // none waiting, or the client left already
    const uint32_t handle = PeerIsOwner(socket) ? ModelOpen(model_) : kNoModelHandle;
    if (handle == kNoModelHandle) {
      close(socket);
      continue;
    }
    connections_.push_back(std::make_unique<Connection>(socket, handle));
  }
}

bool Server::Serve(Connection* connection) {
  if (connection->Writing()) return connection->Write();
  switch (connection->Read()) {
    case Connection::Progress::kPartial:
      return true;
    case Connection::Progress::kDrop:
      return false;
    case Connection::Progress::kRequest:
      Answer(connection);
      return connection->Write();
  }
  return false;
}

void Server::Answer(Connection* connection) {
  const frame::Request& request = connection->request();
  output_.assign(request.outLength, 0);
  uint32_t returned = 0;
  const uint32_t revision = ModelRevision(model_);
  bool success = ModelControl(model_, connection->handle(), request.code, connection->input(),
                              request.inLength, output_.data(), request.outLength, &returned);
  std::string error;
  if (ModelRevision(model_) != revision && !state_->Save(model_, &error)) {
    fprintf(stderr, "kelvaned: %s %s; the change is undone\n", state_->path().c_str(),
            error.c_str());
    success = false;
    returned = 0;
  }
  connection->Answer(success, output_.data(), returned);
}

}  // namespace kelvane::daemon
