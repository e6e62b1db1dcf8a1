// Windows: the Application event log, source "kelvane", which the MSI
// registers with kelvanectl.exe as its message file (audit_events.h). One
// event ID per action and outcome class; the record's fields are the
// event's insertion strings, in the order docs/audit.md gives them, so
// that Get-WinEvent, Event Viewer's filters and a collector read them.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h:
#include <sddl.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/format.h"
#include "tools/frontend/audit_events.h"
#include "tools/frontend/audit_sink.h"
#include "tools/frontend/code_page.h"
#include "tools/frontend/win32_handles.h"

namespace kelvane::frontend {
namespace {

constexpr wchar_t kEventSource[] = L"kelvane";


std::wstring Wide(const std::string& text) {
  const std::optional<std::u16string> wide = Utf8ToUtf16(text);
  return wide ? std::wstring(wide->begin(), wide->end()) : std::wstring(L"?");
}

// A field that a record leaves empty (the policy file, the run, outside
// apply), as the message shows it.
std::wstring Given(const std::string& text) { return text.empty() ? L"-" : Wide(text); }

std::string Narrow(const wchar_t* text) {
  const std::optional<std::string> narrow =
      Utf16ToUtf8(reinterpret_cast<const char16_t*>(text));
  return narrow ? *narrow : "?";
}

// The process's user: its SID as bytes (for the event's user field) and as text.
struct UserSid {
  std::vector<BYTE> bytes;
  std::string text;
};
UserSid ProcessUser() {
  UserSid sid;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return sid;
  const UniqueHandle owned(token);
  DWORD length = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &length);
  std::vector<BYTE> user(length);
  if (length == 0 || !GetTokenInformation(token, TokenUser, user.data(), length, &length)) {
    return sid;
  }
  const PSID found = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  const BYTE* first = static_cast<const BYTE*>(found);
  sid.bytes.assign(first, first + GetLengthSid(found));
  wchar_t* text = nullptr;
  if (ConvertSidToStringSidW(found, &text)) {
    sid.text = Narrow(text);
    LocalFree(text);
  }
  return sid;
}

}  // namespace

Identity WhoAmI() {
  Identity who;
  wchar_t name[257] = {};
  DWORD length = sizeof name / sizeof *name;
  if (GetUserNameW(name, &length)) who.user = Narrow(name);
  who.userId = ProcessUser().text;
  wchar_t host[256] = {};
  length = sizeof host / sizeof *host;
  if (GetComputerNameExW(ComputerNameDnsFullyQualified, host, &length)) who.host = Narrow(host);
  return who;
}

std::string AuditTime() {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  return Format("%04u-%02u-%02uT%02u:%02u:%02uZ", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
}

std::string NewRunId() {
  std::random_device random;
  std::string id;
  for (int i = 0; i < 4; ++i) id += Format("%08x", static_cast<unsigned>(random()));
  return id;
}

bool WriteAuditRecord(const AuditRecord& record) {
  const std::vector<std::wstring> fields = {
      Wide(record.tool),    Wide(record.version), Wide(ActionWord(record.request.action)),
      Wide(ListWord(record.request.list)), Wide(record.path), Wide(record.outcome),
      std::to_wstring(record.result), Wide(record.user), Wide(record.userId),
      Wide(record.host),    Wide(record.time),    Given(record.policy),
      Given(record.runId),
  };
  std::vector<const wchar_t*> strings;
  for (const std::wstring& field : fields) strings.push_back(field.c_str());
  UserSid user = ProcessUser();
  const UniqueEventSource source(RegisterEventSourceW(nullptr, kEventSource));
  if (!source.valid()) return false;
  return ReportEventW(source.get(), record.done ? EVENTLOG_INFORMATION_TYPE : EVENTLOG_WARNING_TYPE,
                      0, FullEventId(EventOf(record.request.action, record.done)),
                      user.bytes.empty() ? nullptr : user.bytes.data(),
                      static_cast<WORD>(strings.size()), 0, strings.data(), nullptr) != FALSE;
}

}  // namespace kelvane::frontend
