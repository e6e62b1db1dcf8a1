// Linux: the journal, with the record's fields, when one runs; syslog's
// socket otherwise (the authpriv facility, as for other changes of a
// system's security). syslog(3) cannot tell whether a message was taken,
// so the datagram is sent here, as it would send it.
#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/journal/journal.h"
#include "base/unique_descriptor.h"
#include "tools/frontend/audit_sink.h"
#include "tools/frontend/translation.h"

namespace kelvane::frontend {
namespace {

constexpr char kSyslogSocket[] = "/dev/log";
constexpr uid_t kNoLoginUid = static_cast<uid_t>(-1);

// The journal's message id of each kind of record, by action and by
// whether it was done (packaging/journal/kelvane.catalog describes them).
const char* MessageId(Action action, bool done) {
  static const char* const kIds[][2] = {
      {"c090a5df879e43fb9aa3d12280899835", "a91fd500bb574c28b42109a6f9dad073"},  // add
      {"8a94327173bc4fab9436383af75fb146", "1d5b6d3f130048ac8ac402badd6e7f17"},  // remove
      {"ee46089945e54b348c53fbb0c293274b", "54c9839e2e1c4d5fb1c9c962b9505418"},  // rekey
  };
  return kIds[static_cast<int>(action)][done ? 0 : 1];
}

std::string Field(const char* name, const std::string& value) { return name + ("=" + value); }

std::vector<std::string> JournalFields(const AuditRecord& record) {
  std::vector<std::string> fields = {
      Field("MESSAGE", AuditMessage(record)),
      Field("MESSAGE_ID", MessageId(record.request.action, record.done)),
      Field("PRIORITY", std::to_string(record.done ? LOG_NOTICE : LOG_WARNING)),
      Field("SYSLOG_FACILITY", std::to_string(LOG_AUTHPRIV >> 3)),
      Field("SYSLOG_IDENTIFIER", record.tool),
      Field("KELVANE_TIME", record.time),
      Field("KELVANE_ACTION", ActionWord(record.request.action)),
      Field("KELVANE_LIST", ListWord(record.request.list)),
      Field("KELVANE_PATH", record.path),
      Field("KELVANE_OUTCOME", record.outcome),
      Field("KELVANE_RESULT", std::to_string(record.result)),
      Field("KELVANE_USER", record.user),
      Field("KELVANE_UID", record.userId),
      Field("KELVANE_HOST", record.host),
      Field("KELVANE_TOOL", record.tool),
      Field("KELVANE_VERSION", record.version),
  };
  if (!record.loginId.empty()) fields.push_back(Field("KELVANE_LOGIN_UID", record.loginId));
  if (!record.runId.empty()) {
    fields.push_back(Field("KELVANE_POLICY", record.policy));
    fields.push_back(Field("KELVANE_RUN_ID", record.runId));
  }
  return fields;
}

// The message as syslog(3) sends it: <priority>timestamp tag[pid]: text.
std::string SyslogDatagram(const AuditRecord& record) {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char stamp[32] = {};
  strftime(stamp, sizeof stamp, "%b %e %T", &local);
  std::string text = AuditMessage(record);
  if (!record.runId.empty()) {
    // TRANSLATORS: what an audit record adds for apply: the run's id and
    // the policy file.
    text += Format(Tr("; run %s of %s"), record.runId.c_str(), record.policy.c_str());
  }
  const int priority = LOG_AUTHPRIV | (record.done ? LOG_NOTICE : LOG_WARNING);
  return Format("<%d>%s %s[%d]: %s", priority, stamp, record.tool.c_str(),
                static_cast<int>(getpid()), text.c_str());
}

bool SendToSyslog(const std::string& datagram) {
  const UniqueDescriptor socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!socket.valid()) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  memcpy(address.sun_path, kSyslogSocket, sizeof kSyslogSocket);
  return sendto(socket.get(), datagram.data(), datagram.size(), MSG_NOSIGNAL,
                reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
         static_cast<ssize_t>(datagram.size());
}

std::string LoginUid() {
  const UniqueDescriptor file(open("/proc/self/loginuid", O_RDONLY | O_CLOEXEC));
  char text[16] = {};
  if (!file.valid() || read(file.get(), text, sizeof text - 1) <= 0) return "";
  const unsigned long uid = strtoul(text, nullptr, 10);
  return uid == kNoLoginUid ? "" : std::to_string(uid);
}

}  // namespace

Identity WhoAmI() {
  Identity who;
  const uid_t uid = getuid();
  who.userId = std::to_string(uid);
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(4096);
  who.user = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr
                 ? found->pw_name
                 : who.userId;
  who.loginId = LoginUid();
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0) who.host = host;
  return who;
}

std::string AuditTime() {
  const time_t now = time(nullptr);
  tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32] = {};
  strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return stamp;
}

std::string NewRunId() {
  unsigned char bytes[16] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // No randomness: the time and the process tell one run from another.
    const std::string stamp = Format("%016llx%08x", static_cast<unsigned long long>(time(nullptr)),
                                     static_cast<unsigned>(getpid()));
    return stamp + std::string(32 - stamp.size(), '0');
  }
  std::string id;
  for (unsigned char byte : bytes) id += Format("%02x", byte);
  return id;
}

bool WriteAuditRecord(const AuditRecord& record) {
  return journal::SendToJournal(JournalFields(record)) || SendToSyslog(SyslogDatagram(record));
}

}  // namespace kelvane::frontend
