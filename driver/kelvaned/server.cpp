#include "driver/kelvaned/server.h"

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "driver/kelvaned/clock.h"
#include "driver/kelvaned/translation.h"

namespace kelvane::daemon {
namespace {

// Connections accepted in one turn of the loop, at most: the clients
// already connected are served before more are taken.
constexpr int kAcceptsPerTurn = 8;
// How long accepting pauses when the system has no descriptor left and no
// client can be closed to free one; the listener stays open.
constexpr int64_t kAcceptPauseMs = 100;
// Descriptors kept free beside the clients: writing the state whole takes two.
constexpr rlim_t kSpareDescriptors = 4;

// Who is at the other end, as the kernel tells it; false when it does not.
bool PeerOf(int socket, Peer* peer) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  peer->uid = credentials.uid;
  peer->pid = credentials.pid;
  return true;
}

// A new descriptor is the lowest free one: every one below it is taken.
// True when fewer than the spare ones are left above it.
bool NearDescriptorLimit(int socket) {
  rlimit limit{};
  return getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
         static_cast<rlim_t>(socket) + kSpareDescriptors >= limit.rlim_cur;
}

}  // namespace

Server::~Server() {
  for (const auto& connection : connections_) ModelClose(model_, connection->handle());
}

bool Server::Run(const sigset_t& waitMask, const volatile sig_atomic_t& stop) {
  std::vector<pollfd> ready;
  while (stop == 0) {
    const int64_t now = NowMs();
    ready.clear();
    for (const auto& connection : connections_) {
      ready.push_back(
          {connection->socket(), static_cast<short>(connection->Writing() ? POLLOUT : POLLIN), 0});
    }
    const bool accepting = now >= acceptingResumes_;
    if (accepting) ready.push_back({listener_.get(), POLLIN, 0});
    const int64_t wait = UntilNextEvent(now);
    const timespec timeout{static_cast<time_t>(wait / 1000),
                           static_cast<long>(wait % 1000) * 1000000L};
    if (ppoll(ready.data(), ready.size(), wait < 0 ? nullptr : &timeout, &waitMask) < 0) {
      if (errno == EINTR) continue;
      // More to poll than the descriptor limit allows (lowered while the
      // daemon runs): out of descriptors, as for accepting.
      if (errno == EINVAL) {
        if (!MakeRoom()) acceptingResumes_ = now + kAcceptPauseMs;
        continue;
      }
      const std::string reason = ErrorText(errno);
      fprintf(stderr, Tr("kelvaned: poll: %s\n"), reason.c_str());
      refusals_.Flush();
      return false;
    }
    const int64_t woken = NowMs();
    // Connections first, by position: accepting appends behind them.
    const size_t polled = connections_.size();
    for (size_t i = polled; i-- > 0;) {
      if (ready[i].revents != 0 && !Serve(connections_[i].get(), woken)) Drop(i);
    }
    DropExpired(woken);
    if (accepting && ready[polled].revents != 0) Accept(woken);
    refusals_.Tell(woken);
  }
  refusals_.Flush();
  return true;
}

void Server::Accept(int64_t now) {
  for (int turn = 0; turn < kAcceptsPerTurn; ++turn) {
    UniqueDescriptor socket(
        accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (socket.valid()) {
      Admit(std::move(socket), now);
      continue;
    }
    if (errno == ECONNABORTED || errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;
    // Out of descriptors or memory: a client closed frees one, else the
    // listener, still readable, would turn the loop into a spin.
    if ((errno == EMFILE || errno == ENFILE) && MakeRoom()) continue;
    acceptingResumes_ = now + kAcceptPauseMs;
    return;
  }
}

void Server::Admit(UniqueDescriptor socket, int64_t now) {
  // Only the daemon's own user may use the device, as only administrators
  // may open the real one.
  Peer peer;
  if (!PeerOf(socket.get(), &peer) || peer.uid != geteuid()) return;
  if (NearDescriptorLimit(socket.get()) && !MakeRoom()) return;
  uint32_t handle = ModelOpen(model_);
  if (handle == kNoModelHandle && MakeRoom()) handle = ModelOpen(model_);
  if (handle == kNoModelHandle) return;
  connections_.push_back(std::make_unique<Connection>(std::move(socket), handle, peer, now));
}

bool Server::MakeRoom() {
  if (connections_.empty()) return false;
  size_t idlest = 0;
  for (size_t i = 1; i < connections_.size(); ++i) {
    if (connections_[i]->lastActivity() < connections_[idlest]->lastActivity()) idlest = i;
  }
  Drop(idlest);
  return true;
}

void Server::Drop(size_t index) {
  ModelClose(model_, connections_[index]->handle());
  connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Server::DropExpired(int64_t now) {
  for (size_t i = connections_.size(); i-- > 0;) {
    if (now >= Deadline(*connections_[i])) Drop(i);
  }
}

int64_t Server::Deadline(const Connection& connection) const {
  return connection.phaseStarted() + (connection.Idle() ? timeouts_.idleMs : timeouts_.frameMs);
}

int64_t Server::UntilNextEvent(int64_t now) const {
  int64_t next = now < acceptingResumes_ ? acceptingResumes_ : -1;
  const int64_t refusalsDue = refusals_.Due();
  if (refusalsDue >= 0 && (next < 0 || refusalsDue < next)) next = refusalsDue;
  for (const auto& connection : connections_) {
    const int64_t deadline = Deadline(*connection);
    if (next < 0 || deadline < next) next = deadline;
  }
  if (next < 0) return -1;
  return next > now ? next - now : 0;
}

bool Server::Serve(Connection* connection, int64_t now) {
  if (connection->Writing()) return connection->Write(now);
  switch (connection->Read(now)) {
    case Connection::Progress::kPartial:
      return true;
    case Connection::Progress::kDrop:
      return false;
    case Connection::Progress::kRequest:
      Answer(connection, now);
      return connection->Write(now);
  }
  return false;
}

void Server::Answer(Connection* connection, int64_t now) {
  const frame::Request& request = connection->request();
  output_.assign(request.outLength, 0);
  uint32_t returned = 0;
  const uint32_t revision = ModelRevision(model_);
  bool success = ModelControl(model_, connection->handle(), request.code, connection->input(),
                              request.inLength, output_.data(), request.outLength, &returned);
  std::string error;
  if (ModelRevision(model_) != revision) {
    if (state_->Save(model_, &error)) {
      events_.Change(ModelLastNote(model_), connection->peer());
    } else {
      // TRANSLATORS: %s says why the change could not be written to the
      // state file.
      fprintf(stderr, Tr("kelvaned: %s; the change is undone\n"), error.c_str());
      success = false;
      returned = 0;
    }
  }
  refusals_.Note(*model_, connection->peer(), now);
  connection->Answer(success, output_.data(), returned, now);
}

}  // namespace kelvane::daemon
