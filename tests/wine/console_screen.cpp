// Runs a program in a console of its own and shows what the console shows:
// the program's standard output and error are the console itself, as when
// a person runs it in a window. Writes, to its own standard output in
// UTF-8, "exit N", "code page N" (the console's output code page after the
// program ended), then each line of the screen buffer, its trailing
// blanks dropped.
// usage: console_screen CODE-PAGE PROGRAM [ARGUMENTS...]
// CODE-PAGE is the console's output code page while the program runs.
#include <windows.h>

#include <stdlib.h>

#include <string>

namespace {

HANDLE OpenConsole(const char* name) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherited, OPEN_EXISTING, 0, nullptr);
}

// The command line after our own first two arguments, as given.
const wchar_t* ProgramCommandLine() {
  const wchar_t* at = GetCommandLineW();
  for (int skipped = 0; skipped < 2; ++skipped) {
    bool quoted = false;
    for (; *at != L'\0' && (quoted || (*at != L' ' && *at != L'\t')); ++at) {
      if (*at == L'"') quoted = !quoted;
    }
    while (*at == L' ' || *at == L'\t') ++at;
  }
  return at;
}

bool Say(HANDLE out, const std::wstring& line) {
  const std::wstring text = line + L"\n";
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  DWORD written = 0;
  return size > 0 && WriteFile(out, bytes.data(), static_cast<DWORD>(size), &written, nullptr) &&
         written == static_cast<DWORD>(size);
}

int Fail(HANDLE out, const wchar_t* what) {
  Say(out, std::wstring(what) + L" failed, error " + std::to_wstring(GetLastError()));
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (argc < 3) {
    Say(out, L"usage: console_screen CODE-PAGE PROGRAM [ARGUMENTS...]");
    return 2;
  }
  FreeConsole();
  if (!AllocConsole()) return Fail(out, L"AllocConsole");
  const HANDLE screen = OpenConsole("CONOUT$");
  const HANDLE keyboard = OpenConsole("CONIN$");
  if (screen == INVALID_HANDLE_VALUE || keyboard == INVALID_HANDLE_VALUE) {
    return Fail(out, L"opening the console");
  }
  if (!SetConsoleOutputCP(static_cast<UINT>(atoi(argv[1])))) return Fail(out, L"SetConsoleOutputCP");
  if (!SetConsoleScreenBufferSize(screen, COORD{160, 400})) {
    return Fail(out, L"SetConsoleScreenBufferSize");
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = keyboard;
  startup.hStdOutput = screen;
  startup.hStdError = screen;
  PROCESS_INFORMATION child{};
  std::wstring commandLine = ProgramCommandLine();
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &child)) {
    return Fail(out, L"CreateProcessW");
  }
  DWORD exitCode = 0;
  if (WaitForSingleObject(child.hProcess, INFINITE) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(child.hProcess, &exitCode)) {
    return Fail(out, L"waiting for the program");
  }
  Say(out, L"exit " + std::to_wstring(exitCode));
  Say(out, L"code page " + std::to_wstring(GetConsoleOutputCP()));

  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) return Fail(out, L"GetConsoleScreenBufferInfo");
  std::wstring row(static_cast<size_t>(info.dwSize.X), L' ');
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    DWORD read = 0;
    if (!ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()),
                                     COORD{0, y}, &read)) {
      return Fail(out, L"ReadConsoleOutputCharacterW");
    }
    std::wstring line = row.substr(0, read);
    line.erase(line.find_last_not_of(L' ') + 1);
    if (!Say(out, line)) return 2;
  }
  return 0;
}
