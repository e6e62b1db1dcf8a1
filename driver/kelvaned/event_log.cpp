#include "driver/kelvaned/event_log.h"

#include <stdio.h>

#include "base/journal/journal.h"
#include "base/text/shown_text.h"
#include "driver/kelvaned/clock.h"
#include "driver/kelvaned/translation.h"

namespace kelvane::daemon {
namespace {

// The journal's message ids of the daemon's records (docs/audit.md and the
// catalogue packaging/linux/kelvane.catalog tell them).
constexpr char kChangeId[] = "MESSAGE_ID=85df44a28d4f4330bc0f6dbd116eb02f";
constexpr char kRefusalsId[] = "MESSAGE_ID=93d10a39433b4063804a12965ca327e2";
// syslog priorities: a change is notice, refusals a warning.
constexpr char kNotice[] = "PRIORITY=5";
constexpr char kWarning[] = "PRIORITY=4";

const char* ActionWord(ModelAction action) {
  switch (action) {
    case ModelAction::kAdd:
      return "add";
    case ModelAction::kRemove:
      return "remove";
    case ModelAction::kRekey:
      return "rekey";
  }
  return "";
}

const char* ListWord(ListKind list) {
  switch (list) {
    case ListKind::kObjects:
      return "objects";
    case ListKind::kProcesses:
      return "processes";
    case ListKind::kNoCtrl:
      return "noctrl";
  }
  return "";
}

// What the change did, in the user's language: the words the tools give
// the same outcome.
const char* Done(const ModelChangeNote& note) {
  static const char* const kAdded[kListKinds] = {N_("put under control"),
                                                 N_("admitted as a trusted process"),
                                                 N_("added to the non-controlled directories")};
  static const char* const kRemoved[kListKinds] = {N_("released from control"),
                                                   N_("no longer a trusted process"),
                                                   N_("removed from the non-controlled directories")};
  switch (note.action) {
    case ModelAction::kAdd:
      return Tr(kAdded[IndexOf(note.list)]);
    case ModelAction::kRemove:
      return Tr(kRemoved[IndexOf(note.list)]);
    case ModelAction::kRekey:
      break;
  }
  return Tr(N_("authorization code changed"));
}

const char* Why(ModelRefusal refusal) {
  switch (refusal) {
    case ModelRefusal::kNonce:
      return N_("its nonce is not the one drawn on its connection");
    case ModelRefusal::kSeal:
      return N_(
          "its seal does not open: a wrong code, or a library built with another transport key");
    case ModelRefusal::kReplay:
      return N_("the same request was accepted before: a replay");
    case ModelRefusal::kResting:
      return N_("its entry rests after repeated wrong codes, and the request was not looked at");
  }
  return N_("unknown");
}

const char* WhyWord(ModelRefusal refusal) {
  switch (refusal) {
    case ModelRefusal::kNonce:
      return "nonce";
    case ModelRefusal::kSeal:
      return "seal";
    case ModelRefusal::kReplay:
      return "replay";
    case ModelRefusal::kResting:
      return "resting";
  }
  return "";
}

std::string Field(const char* name, const std::string& value) { return name + ("=" + value); }

std::vector<std::string> PeerFields(Peer peer) {
  return {Field("KELVANE_PEER_UID", std::to_string(peer.uid)),
          Field("KELVANE_PEER_PID", std::to_string(peer.pid))};
}

}  // namespace

EventLog::EventLog() : journal_(journal::StandardErrorIsJournal()) {}

void EventLog::Change(const ModelChangeNote& note, Peer peer) {
  const std::string path = ShownText(reinterpret_cast<const char*>(note.path));
  // TRANSLATORS: what was done to the path (an outcome's words, "put
  // under control"), the user id and the process id of the program that
  // asked, and the path.
  const std::string message = Format(Tr("kelvaned: %s, asked by uid %u, pid %d: %s"), Done(note),
                                     static_cast<unsigned>(peer.uid), static_cast<int>(peer.pid),
                                     path.c_str());
  std::vector<std::string> fields = PeerFields(peer);
  fields.insert(fields.end(), {kChangeId, kNotice, Field("KELVANE_ACTION", ActionWord(note.action)),
                               Field("KELVANE_LIST", ListWord(note.list)),
                               Field("KELVANE_PATH", path)});
  Write(message, fields);
}

void EventLog::Refusals(ModelRefusal why, uint32_t count, Peer last) {
  // TRANSLATORS: the count of requests refused for one reason since the
  // line before for that reason, the reason, and the user id and process
  // id of the program that sent the last of them.
  const std::string message =
      Format(TrPlural("kelvaned: refused %u sealed request since the last such line: %s "
                      "(the last from uid %u, pid %d)",
                      "kelvaned: refused %u sealed requests since the last such line: %s "
                      "(the last from uid %u, pid %d)",
                      count),
             count, Tr(Why(why)), static_cast<unsigned>(last.uid), static_cast<int>(last.pid));
  std::vector<std::string> fields = PeerFields(last);
  fields.insert(fields.end(), {kRefusalsId, kWarning, Field("KELVANE_REFUSAL", WhyWord(why)),
                               Field("KELVANE_COUNT", std::to_string(count))});
  Write(message, fields);
}

void EventLog::Write(const std::string& message, const std::vector<std::string>& fields) {
  if (journal_) {
    std::vector<std::string> record = fields;
    record.push_back(Field("MESSAGE", message));
    if (journal::SendToJournal(record)) return;
  }
  fprintf(stderr, "%s %s\n", TimeStamp().c_str(), message.c_str());
}

}  // namespace kelvane::daemon
