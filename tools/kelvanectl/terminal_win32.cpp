// The console on Windows. Arguments come from the UTF-16 command line; the
// hidden prompt writes and reads UTF-16 on the console itself (CONOUT$,
// CONIN$), so it asks the person at the console even when standard input
// is redirected, and shows whatever the console's code page.
#include <io.h>
#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "base/wipe.h"
#include "tools/frontend/code_page.h"
#include "tools/frontend/win32_handles.h"
#include "tools/kelvanectl/output_win32.h"
#include "tools/kelvanectl/read_line.h"
#include "tools/kelvanectl/terminal.h"

namespace kelvane::ctl::terminal {
namespace {

// The argument vector CommandLineToArgvW allocates, freed by LocalFree
// (which gives null on success).
struct ArgumentsKind {
  using Value = wchar_t**;
  static Value Invalid() noexcept { return nullptr; }
  static bool Close(Value arguments) noexcept { return LocalFree(arguments) == nullptr; }
};

// The console input whose echo is off, for the control handler to restore.
HANDLE echoOffConsole = INVALID_HANDLE_VALUE;
DWORD echoOnMode = 0;

BOOL WINAPI RestoreEcho(DWORD) {
  SetConsoleMode(echoOffConsole, echoOnMode);
  return FALSE;  // and let the default handler end the program
}

// One line of UTF-16 from the console, converted into `line`.
LineRead ReadConsoleLine(HANDLE console, frontend::Secret* line) {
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
  kelvane::SecureWipe(wide.get(), capacity * sizeof(wchar_t));
  return result;
}

std::atomic<bool> interrupted{false};

// The second Ctrl-C's message. The control handler runs on a thread of its
// own: the path is swapped under a lock.
std::mutex inFlightLock;
std::string inFlight;

BOOL WINAPI OnInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (!interrupted.exchange(true)) return TRUE;
  // The second one ends the program, by the default handler.
  const std::lock_guard<std::mutex> hold(inFlightLock);
  if (!inFlight.empty()) WriteToHandle(GetStdHandle(STD_ERROR_HANDLE), inFlight, Form::kHuman);
  return FALSE;
}

}  // namespace

std::vector<std::string> Arguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  const UniqueResource<ArgumentsKind> wide(CommandLineToArgvW(GetCommandLineW(), &count));
  if (!wide) return arguments;
  for (int i = 1; i < count; ++i) {
    // A unit that is no UTF-16 leaves an argument that no check accepts.
    arguments.push_back(
        frontend::Utf16ToUtf8(reinterpret_cast<const char16_t*>(wide.get()[i])).value_or("\xFF"));
  }
  return arguments;
}

bool IsTerminal(FILE* stream) { return _isatty(_fileno(stream)) != 0; }

LineRead ReadStandardInput(frontend::Secret* line) {
  return ReadLine(
      [](char* byte) {
        const int got = _read(0, byte, 1);
        return got < 0 ? -1 : got;
      },
      line);
}

LineRead PromptHidden(const char* prompt, frontend::Secret* line) {
  const frontend::UniqueFileHandle inputOwner(CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                                                          FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                          nullptr, OPEN_EXISTING, 0, nullptr));
  if (!inputOwner.valid()) return LineRead::kNoTerminal;
  const frontend::UniqueFileHandle outputOwner(CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                                           FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                           nullptr, OPEN_EXISTING, 0, nullptr));
  const HANDLE input = inputOwner.get();
  const HANDLE output = outputOwner.get();
  LineRead result = LineRead::kNoTerminal;
  if (outputOwner.valid() && GetConsoleMode(input, &echoOnMode)) {
    echoOffConsole = input;
    SetConsoleCtrlHandler(RestoreEcho, TRUE);
    if (SetConsoleMode(input, (echoOnMode & ~ENABLE_ECHO_INPUT) | ENABLE_LINE_INPUT |
                                  ENABLE_PROCESSED_INPUT)) {
      WriteToHandle(output, prompt, Form::kHuman);
      result = ReadConsoleLine(input, line);
      WriteToHandle(output, "\n", Form::kHuman);
      SetConsoleMode(input, echoOnMode);
    }
    SetConsoleCtrlHandler(RestoreEcho, FALSE);
  }
  return result;
}

void CatchInterrupt() { SetConsoleCtrlHandler(OnInterrupt, TRUE); }

bool Interrupted() { return interrupted.load(); }

void SetInFlight(const std::string& path) {
  std::string text = path.empty() ? std::string() : InFlightText(path);
  const std::lock_guard<std::mutex> hold(inFlightLock);
  inFlight.swap(text);
}

}  // namespace kelvane::ctl::terminal
