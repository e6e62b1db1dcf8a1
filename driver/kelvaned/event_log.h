// The daemon's record of what it accepted and refused. Each record is a
// line on standard error, stamped with the time (ISO 8601, UTC); run under
// systemd, whose journal takes that stream, it goes to the journal instead,
// with fields a reader filters on (KELVANE_ACTION=, KELVANE_LIST=,
// KELVANE_PATH=, KELVANE_PEER_UID=, KELVANE_PEER_PID=, and a MESSAGE_ID=
// per kind of record), and to standard error should the journal refuse it.
// Records are written at once, one by one: none is dropped or held back.
#ifndef KELVANE_DRIVER_KELVANED_EVENT_LOG_H
#define KELVANE_DRIVER_KELVANED_EVENT_LOG_H

#include <stdint.h>

#include <string>
#include <vector>

#include "driver/kelvaned/peer.h"
#include "driver/model/model.h"

namespace kelvane::daemon {

class EventLog {
 public:
  EventLog();

  // A change of the lists the daemon accepted from `peer`.
  void Change(const ModelChangeNote& note, Peer peer);
  // `count` sealed requests refused for the reason `why` since the last
  // such record, the last of them from `last`.
  void Refusals(ModelRefusal why, uint32_t count, Peer last);

 private:
  void Write(const std::string& message, const std::vector<std::string>& fields);

  bool journal_;
};

}  // namespace kelvane::daemon

#endif  // KELVANE_DRIVER_KELVANED_EVENT_LOG_H
