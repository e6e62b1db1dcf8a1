/*
 * Moves one request frame in and one answer out with non-blocking socket calls, keeping its place
 * in members so that each call resumes where the last one stopped. Read fills the header, decodes
 * it and fills the input it announces. Once that is whole, Answer builds the response frame and
 * rewinds for the next header, and Write sends it.
 */
#include "driver/kelvaned/connection.h"

#include <errno.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelvane::daemon {
namespace {

enum class Outcome { kDone, kWaiting, kGone };

// Receives into [bytes + *done, bytes + length).
Outcome ReceiveInto(int socket, uint8_t* bytes, uint32_t length, uint32_t* done) {
  // A length of zero gives kDone without touching the socket, so a request with no input is whole
  // as soon as its header is.
  while (*done < length) {
    const ssize_t n = recv(socket, bytes + *done, length - *done, MSG_DONTWAIT);
    if (n > 0) {
      *done += static_cast<uint32_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return Outcome::kWaiting;
    } else {
      return Outcome::kGone;
    }
  }
  return Outcome::kDone;
}

}  // namespace

Connection::Progress Connection::Read(int64_t now) {
  lastActivity_ = now;
  if (headerRead_ < sizeof header_) {
    const bool frameBegins = headerRead_ == 0;
    const Outcome outcome = ReceiveInto(socket_.get(), header_, sizeof header_, &headerRead_);
    // Only the first bytes of a frame start its clock; later pieces leave it alone, so sending
    // slowly does not extend the phase.
    if (frameBegins && headerRead_ > 0) phaseStarted_ = now;
    if (outcome == Outcome::kGone) return Progress::kDrop;
    if (outcome == Outcome::kWaiting) return Progress::kPartial;
    if (!frame::DecodeRequest(header_, &request_)) return Progress::kDrop;
    input_.assign(request_.inLength, 0);
    inputRead_ = 0;
  }
  const Outcome outcome = ReceiveInto(socket_.get(), input_.data(), request_.inLength, &inputRead_);
  if (outcome == Outcome::kGone) return Progress::kDrop;
  return outcome == Outcome::kDone ? Progress::kRequest : Progress::kPartial;
}

void Connection::Answer(bool success, const uint8_t* out, uint32_t returned, int64_t now) {
  output_.assign(frame::kResponseHeaderLength, 0);
  frame::EncodeResponse({success, returned}, output_.data());
  output_.insert(output_.end(), out, out + returned);
  sent_ = 0;
  headerRead_ = 0;
  answered_ = true;
  phaseStarted_ = now;
}

bool Connection::Write(int64_t now) {
  lastActivity_ = now;
  while (sent_ < output_.size()) {
    const ssize_t n = send(socket_.get(), output_.data() + sent_, output_.size() - sent_,
                           MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      sent_ += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A full socket buffer is no failure: sent_ stays short of the end, Writing() stays true,
      // and the next call goes on from there.
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }
  phaseStarted_ = now;  // idle from here on
  return true;
}

}  // namespace kelvane::daemon
