// The console on Windows. Arguments come from the UTF-16 command line; the
// hidden prompt reads UTF-16 from the console itself (CONIN$), so it asks
// the person at the console even when standard input is redirected.
#include <io.h>
#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include <atomic>
#include <memory>

#include "base/wipe.h"
#include "tools/kelvanectl/read_line.h"
#include "tools/kelvanectl/terminal.h"

namespace kelvanectl::terminal {
namespace {

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
  utf8.resize(static_cast<size_t>(size - 1));
  return utf8;
}

// The console input whose echo is off, for the control handler to restore.
HANDLE echoOffConsole = INVALID_HANDLE_VALUE;
DWORD echoOnMode = 0;

BOOL WINAPI RestoreEcho(DWORD) {
  SetConsoleMode(echoOffConsole, echoOnMode);
  return FALSE;  // and let the default handler end the program
}

// One line of UTF-16 from the console, converted into `line`.
LineRead ReadConsoleLine(HANDLE console, Secret* line) {
  const size_t capacity = line->capacity();
  std::unique_ptr<wchar_t[]> wide(new wchar_t[capacity]);
  size_t length = 0;
  LineRead result = LineRead::kLine;
  for (;;) {
    wchar_t unit = 0;
    DWORD read = 0;
    if (!ReadConsoleW(console, &unit, 1, &read, nullptr)) {
      result = LineRead::kError;
      break;
    }
    if (read == 0 || unit == L'\n') break;
    if (unit == L'\r') continue;
    if (length == capacity) {
      FlushConsoleInputBuffer(console);  // the rest of the line
      result = LineRead::kTooLong;
      break;
    }
    wide[length++] = unit;
  }
  line->SetLength(0);
  if (result == LineRead::kLine && length > 0) {
    const int written =
        WideCharToMultiByte(CP_UTF8, 0, wide.get(), static_cast<int>(length), line->data(),
                            static_cast<int>(capacity), nullptr, nullptr);
    if (written == 0) result = LineRead::kTooLong;
    line->SetLength(static_cast<size_t>(written));
  }
  kelvane::SecureWipe(wide.get(), static_cast<uint32_t>(capacity * sizeof(wchar_t)));
  return result;
}

std::atomic<bool> interrupted{false};

BOOL WINAPI OnInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  return !interrupted.exchange(true);  // the second one ends the program
}

}  // namespace

std::vector<std::string> Arguments(int, char**) {
  SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

bool IsTerminal(FILE* stream) { return _isatty(_fileno(stream)) != 0; }

LineRead ReadStandardInput(Secret* line) {
  return ReadLine(
      [](char* byte) {
        const int got = _read(0, byte, 1);
        return got < 0 ? -1 : got;
      },
      line);
}

LineRead PromptHidden(const char* prompt, Secret* line) {
  HANDLE input =
      CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return LineRead::kNoTerminal;
  HANDLE output =
      CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  LineRead result = LineRead::kNoTerminal;
  if (output != INVALID_HANDLE_VALUE && GetConsoleMode(input, &echoOnMode)) {
    echoOffConsole = input;
    SetConsoleCtrlHandler(RestoreEcho, TRUE);
    if (SetConsoleMode(input, (echoOnMode & ~ENABLE_ECHO_INPUT) | ENABLE_LINE_INPUT |
                                  ENABLE_PROCESSED_INPUT)) {
      DWORD written = 0;
      WriteConsoleA(output, prompt, static_cast<DWORD>(strlen(prompt)), &written, nullptr);
      result = ReadConsoleLine(input, line);
      WriteConsoleA(output, "\r\n", 2, &written, nullptr);
      SetConsoleMode(input, echoOnMode);
    }
    SetConsoleCtrlHandler(RestoreEcho, FALSE);
  }
  if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
  CloseHandle(input);
  return result;
}

void CatchInterrupt() { SetConsoleCtrlHandler(OnInterrupt, TRUE); }

bool Interrupted() { return interrupted.load(); }

}  // namespace kelvanectl::terminal
