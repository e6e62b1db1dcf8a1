// The event log's message table of the audit records, as Event Viewer
// formats an event with it: every event of the table, in English and in
// Simplified Chinese, its insertion strings in their places. The test
// links the same table kelvanectl.exe carries.
#include "tools/frontend/audit_events.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <regex>
#include <string>
#include <vector>

namespace kelvane::frontend {
namespace {

constexpr DWORD kEnglish = 0x409;
constexpr DWORD kChinese = 0x804;

// Insertion string n as the test gives it: <n>.
std::wstring String(int n) { return L"<" + std::to_wstring(n) + L">"; }

// The event's message in `language` with the strings <1> to <13>.
std::wstring Formatted(const AuditEvent& event, DWORD language) {
  std::vector<std::wstring> strings;
  for (int i = 1; i <= 13; ++i) strings.push_back(String(i));
  std::vector<DWORD_PTR> arguments;
  for (const std::wstring& text : strings) arguments.push_back(reinterpret_cast<DWORD_PTR>(text.c_str()));
  wchar_t message[1024] = {};
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY, GetModuleHandleW(nullptr),
      FullEventId(event), language, message, 1024, reinterpret_cast<va_list*>(arguments.data()));
  return std::wstring(message, length);
}

TEST(AuditEventsTest, EveryEventIsFormattedInEachLanguage) {
  for (const AuditEvent& event : kAuditEvents) {
    SCOPED_TRACE(event.id);
    // English: the table's text with <1> to <13> in place of %1 to %13.
    const std::string text = std::regex_replace(event.text, std::regex("%(\\d+)"), "<$1>");
    const std::wstring english = Formatted(event, kEnglish);
    EXPECT_EQ(english, std::wstring(text.begin(), text.end()) + L"\r\n");
    // Every string but the action, which the event itself tells, in both.
    const std::wstring chinese = Formatted(event, kChinese);
    for (int i = 1; i <= 13; ++i) {
      const bool shown = i != 3;
      EXPECT_EQ(english.find(String(i)) != std::wstring::npos, shown) << i;
      EXPECT_EQ(chinese.find(String(i)) != std::wstring::npos, shown) << i;
    }
    EXPECT_NE(chinese.find(L'\u5217'), std::wstring::npos) << "列, of 列表: not Chinese";
  }
}

TEST(AuditEventsTest, EachActionAndOutcomeHasAnEventOfItsOwn) {
  for (Action action : {Action::kAdd, Action::kRemove, Action::kRekey}) {
    EXPECT_EQ(EventOf(action, true).action, action);
    EXPECT_TRUE(EventOf(action, true).done);
    EXPECT_FALSE(EventOf(action, false).done);
    EXPECT_NE(EventOf(action, true).id, EventOf(action, false).id);
  }
}

}  // namespace
}  // namespace kelvane::frontend
