// Shows kelvane-admin's window for screenshots, in the user's UI language:
// restarts the driver, fills the three lists through the window itself,
// then shows each page and the code dialog in turn. Before each picture it
// writes "shot NAME WIDTHxHEIGHT+X+Y" (the window's place on the screen)
// on standard output and waits for a line on standard input, which says
// the picture is taken. It fails when a text shown has characters its
// font cannot draw.
#include <stdio.h>
#include <windows.h>

#include <atomic>
#include <string>

#include "tests/admin/glyphs.h"
#include "tests/admin/window_driver.h"
#include "tests/support/kernel_service.h"
#include "tools/admin/resource.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin::testing {
namespace {

DWORD main_thread = 0;
std::atomic<int> lines_read{0};
std::atomic<HWND> open_dialog{nullptr};

// Counts the lines of standard input; each closes the dialog shown, if any.
DWORD WINAPI ReadLines(void*) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char byte = 0;
  DWORD read = 0;
  while (ReadFile(input, &byte, 1, &read, nullptr) && read == 1) {
    if (byte != '\n') continue;
    if (HWND dialog = open_dialog.exchange(nullptr)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ++lines_read;
    PostThreadMessageW(main_thread, WM_NULL, 0, 0);  // wakes the loop that waits
  }
  return 0;
}

HWND main_window = nullptr;
bool every_text_drawn = true;

// Says which texts of `window` its fonts cannot draw, if any.
void CheckGlyphs(HWND window) {
  for (const std::wstring& text : TextsWithoutGlyphs(window)) {
    std::string utf8(text.size() * 3, '\0');
    utf8.resize(static_cast<size_t>(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
                            static_cast<int>(utf8.size()), nullptr, nullptr)));
    fprintf(stderr, "no glyphs in its font for: %s\n", utf8.c_str());
    every_text_drawn = false;
  }
}

// Paints the window, and the dialog over it, now; then says they are
// ready for their picture. Wine puts what was painted on the screen as
// soon as the thread waits for messages, which it does next.
// Wine draws the caption's buttons with the letters of their Marlett
// glyphs ("0 1 r") where its fonts lack them: the pictures show each title
// bar without its buttons, as the window's system menu gone gives it.
void DropCaptionButtons(HWND window) {
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  if ((style & WS_SYSMENU) == 0) return;
  SetWindowLongPtrW(window, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_SYSMENU));
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Announce(HWND dialog, const char* name) {
  for (HWND window : {main_window, dialog}) {
    if (window == nullptr) continue;
    DropCaptionButtons(window);
    CheckGlyphs(window);
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  GdiFlush();
  RECT place{};
  GetWindowRect(main_window, &place);
  printf("shot %s %ldx%ld%+ld%+ld\n", name, place.right - place.left, place.bottom - place.top,
         place.left, place.top);
  fflush(stdout);
}

bool Shoot(WindowDriver& window, const char* name) {
  const int taken = lines_read + 1;
  Announce(nullptr, name);
  return window.Until([&] { return lines_read >= taken; });
}

// A dialog's loop tells its owner when it has nothing to do, the dialog
// shown: the moment for its picture.
HHOOK idle_hook = nullptr;
LRESULT CALLBACK WatchIdle(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && message->message == WM_ENTERIDLE && message->wParam == MSGF_DIALOGBOX &&
      reinterpret_cast<HWND>(message->lParam) == open_dialog) {
    UnhookWindowsHookEx(idle_hook);
    idle_hook = nullptr;
    Announce(open_dialog, "code-dialog");
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

int Run() {
  main_thread = GetCurrentThreadId();
  frontend::StartTranslation();  // the window in the UI language of the run
  // A driver started afresh: its lists hold what the pictures show.
  if (!kelvane::testing::StopDriver() || !kelvane::testing::StartDriver()) {
    fprintf(stderr, "kelvane.sys cannot be restarted\n");
    return 1;
  }
  frontend::Library library;
  frontend::Message error;
  if (!library.Load("", &error)) {
    fprintf(stderr, "%s\n", error.english.c_str());
    return 1;
  }
  DialogScript script;
  WindowDriver window(library.api());
  main_window = window.window();
  HANDLE reader = CreateThread(nullptr, 0, ReadLines, nullptr, 0, nullptr);
  if (window.window() == nullptr || reader == nullptr) {
    fprintf(stderr, "the window cannot be shown\n");
    return 1;
  }

  const struct {
    std::vector<std::wstring> paths;
    const char* name;
  } pages[] = {
      {{L"C:\\windows\\win.ini", L"C:\\users\\Public", L"D:\\Finance\\Reports"}, "objects"},
      {{L"C:\\windows\\notepad.exe", L"C:\\windows\\regedit.exe"}, "processes"},
      {{L"C:\\windows\\temp", L"C:\\users\\Public\\Downloads"}, "exempt"},
  };
  for (int index = 0; index < 3; ++index) {
    window.ShowPage(index);
    if (index < 2) script.Then(TypeCodes(L"", L"shown code", L"shown code"));
    window.Drop(pages[index].paths);
    if (!window.BatchOver() || !Shoot(window, pages[index].name)) return 1;
  }

  window.ShowPage(0);
  window.Select({L"C:\\users\\Public"});
  script.Then([&](HWND dialog) {
    for (int field : {IDC_CODE_CURRENT, IDC_CODE_NEW, IDC_CODE_AGAIN}) {
      SetDlgItemTextW(dialog, field, L"masked");
    }
    open_dialog = dialog;
    idle_hook = SetWindowsHookExW(WH_CALLWNDPROC, WatchIdle, nullptr, GetCurrentThreadId());
  });
  const int taken = lines_read + 1;
  window.Command(IDC_CHANGE_CODE);  // returns when the line has closed the dialog
  if (lines_read < taken || script.Unexpected() != 0 || !every_text_drawn) return 1;
  printf("done\n");
  fflush(stdout);
  return 0;
}

}  // namespace
}  // namespace kelvane::admin::testing

int main() { return kelvane::admin::testing::Run(); }
