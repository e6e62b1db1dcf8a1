// kelvanectl's writer on Windows, in process: what a pipe receives of
// human text and of JSON in code page 936 (the test runs under zh_CN), and
// what a console shows of text longer than one WriteConsoleW call takes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tools/kelvanectl/output_win32.h"

namespace kelvane::ctl {
namespace {

// The bytes WriteToHandle gives a pipe.
std::string ThroughPipe(const std::string& text, Form form) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  if (!CreatePipe(&reader, &writer, nullptr, 1 << 20)) return "no pipe";
  const bool written = WriteToHandle(writer, text, form);
  CloseHandle(writer);
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(reader, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(reader);
  return written ? bytes : "refused";
}

struct PipeCase {
  const char* what;
  std::string text;
  Form form;
  std::string bytes;
};

TEST(RedirectedOutputTest, IsInTheCodePageAndJsonInUtf8) {
  ASSERT_EQ(GetACP(), 936u) << "run under LC_ALL=zh_CN.UTF-8";
  const PipeCase cases[] = {
      {"Chinese, with CR LF", "\xE6\xB5\x8B\xE8\xAF\x95\n", Form::kHuman, "\xB2\xE2\xCA\xD4\r\n"},
      {"a character 936 lacks is ?, the rest kept", "C:\\\xE0\xB8\x81x \xE6\xB5\x8B\n",
       Form::kHuman, "C:\\?x \xB2\xE2\r\n"},
      {"no best fit, which would show another path: C:\\x2 for C:\\x\u00B2",
       "C:\\x\xC2\xB2", Form::kHuman, "C:\\x?"},
      {"a byte that is no UTF-8 is ?, the rest kept", "a\xFF" "b\n", Form::kHuman, "a?b\r\n"},
      {"JSON stays UTF-8", "{\"path\":\"D:\\\\\xE6\xB5\x8B\"}\n", Form::kJson,
       "{\"path\":\"D:\\\\\xE6\xB5\x8B\"}\r\n"},
      {"nothing", "", Form::kHuman, ""},
  };
  for (const PipeCase& c : cases) {
    EXPECT_EQ(ThroughPipe(c.text, c.form), c.bytes) << c.what;
  }
}

TEST(RedirectedOutputTest, AClosedPipeRefusesTheText) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
  CloseHandle(reader);
  EXPECT_FALSE(WriteToHandle(writer, "text\n", Form::kHuman));
  CloseHandle(writer);
}

// Longer than one WriteConsoleW call takes (8192 units), with a character
// beyond the BMP at that boundary: the console shows all of it.
TEST(ConsoleOutputTest, ShowsLongTextWhole) {
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  const HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     0, nullptr);
  ASSERT_NE(console, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetConsoleScreenBufferSize(console, COORD{200, 100}));
  const std::string text = std::string(8191, 'a') + "\xF0\x9F\x98\x80" "b";
  const std::wstring shown = std::wstring(8191, L'a') + L"\xD83D\xDE00" L"b";
  ASSERT_TRUE(WriteToHandle(console, text, Form::kHuman));
  std::wstring read(shown.size(), L'\0');
  DWORD got = 0;
  ASSERT_TRUE(ReadConsoleOutputCharacterW(console, read.data(), static_cast<DWORD>(read.size()),
                                          COORD{0, 0}, &got));
  read.resize(got);
  EXPECT_EQ(read, shown);
  CloseHandle(console);
  FreeConsole();
}

}  // namespace
}  // namespace kelvane::ctl
