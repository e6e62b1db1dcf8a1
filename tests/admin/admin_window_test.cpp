// kelvane-admin's window against kelvane.sys: changes made through its
// dialogs and drops, seen in its lists, with the driver started afresh for
// each test. Each request takes the driver's settle delay of a second, so
// the tests make few.
// The common controls need windows.h first.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/admin/window_driver.h"
#include "tests/admin/window_test.h"
#include "tests/support/kernel_service.h"
#include "tests/support/stalled_driver.h"
#include "tools/admin/code_dialog.h"
#include "tools/admin/message_box.h"
#include "tools/admin/resource.h"
#include "tools/frontend/listing.h"
#include "tools/frontend/requests.h"

namespace kelvane::admin::testing {
namespace {

using Strings = std::vector<std::wstring>;
using ::testing::HasSubstr;

enum PageIndex { kObjectsPage, kProcessesPage, kNoCtrlPage };

class AdminWindowTest : public WindowTest {
 protected:
  Strings Entries() const { return window_->Column(IDC_ENTRIES, 0); }
  Strings Results() const { return window_->Column(IDC_RESULTS, 1); }
};

// The whole life of a controlled object through the window: added with a
// code typed twice (after the dialog refused an empty one and two that
// differ), its code changed, a removal with the old code refused, and the
// removal with the new one.
TEST_F(AdminWindowTest, ControlledObjectAddedRekeyedAndRemoved) {
  WindowDriver& window = *window_;
  std::wstring emptyError, differError;
  script_.Then([&](HWND dialog) {
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, IDC_CODE_ERROR, text, 256);
    emptyError = text;
    SetDlgItemTextW(dialog, IDC_CODE_NEW, L"first");
    SetDlgItemTextW(dialog, IDC_CODE_AGAIN, L"frist");
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    GetDlgItemTextW(dialog, IDC_CODE_ERROR, text, 256);
    differError = text;
    TypeCodes(L"", L"first", L"first")(dialog);
  });
  window.WillPick({L"C:\\Plans"});
  window.Command(IDC_ADD);
  ASSERT_TRUE(window.BatchOver());
  EXPECT_THAT(emptyError, HasSubstr(L"Type a new authorization code"));
  EXPECT_THAT(differError, HasSubstr(L"differ"));
  EXPECT_EQ(Entries(), Strings{L"C:\\Plans"});
  EXPECT_EQ(Results(), Strings{L"put under control"});
  EXPECT_EQ(window.Status(), L"Controlled objects: 1");

  script_.Then(TypeCodes(L"first", L"second", L"second"));
  window.Select({L"C:\\Plans"});
  window.Command(IDC_CHANGE_CODE);
  ASSERT_TRUE(window.BatchOver());
  EXPECT_EQ(Results(), Strings{L"authorization code changed"});

  std::wstring confirmation;
  script_.Then(Press(IDYES, &confirmation));
  script_.Then(TypeCodes(L"first", L"", L""));
  window.Select({L"C:\\Plans"});
  window.Key(IDC_ENTRIES, VK_DELETE);
  ASSERT_TRUE(window.BatchOver());
  EXPECT_THAT(confirmation,
              HasSubstr(L"Remove this path from the controlled objects?\n\nC:\\Plans"));
  ASSERT_EQ(Results().size(), 1u);
  EXPECT_THAT(Results()[0], HasSubstr(L"refused"));
  EXPECT_EQ(Entries(), Strings{L"C:\\Plans"});

  script_.Then(Press(IDYES));
  script_.Then(TypeCodes(L"second", L"", L""));
  window.Select({L"C:\\Plans"});
  window.Command(IDC_REMOVE);
  ASSERT_TRUE(window.BatchOver());
  EXPECT_EQ(Results(), Strings{L"released from control"});
  EXPECT_EQ(Entries(), Strings{});
}

// Programs dropped from Explorer onto the trusted processes, one named in
// Chinese: sent in code page 936 and read back as they were dropped. The
// filter shows those that hold its text, in any case, and a click on the
// column reverses the order.
TEST_F(AdminWindowTest, DroppedProgramsAreTrustedFilteredAndSorted) {
  WindowDriver& window = *window_;
  window.ShowPage(kProcessesPage);
  script_.Then(TypeCodes(L"", L"tool code", L"tool code"));
  window.Drop({L"C:\\工具\\tool.exe", L"C:\\Bin\\backup.exe"});
  ASSERT_TRUE(window.BatchOver());
  EXPECT_EQ(Results(), Strings(2, L"admitted as a trusted process"));
  EXPECT_EQ(Entries(), (Strings{L"C:\\Bin\\backup.exe", L"C:\\工具\\tool.exe"}));

  window.ClickColumn(0);
  EXPECT_EQ(Entries(), (Strings{L"C:\\工具\\tool.exe", L"C:\\Bin\\backup.exe"}));
  SetWindowTextW(window.Control(IDC_FILTER), L"BACKUP");
  EXPECT_EQ(Entries(), Strings{L"C:\\Bin\\backup.exe"});
  EXPECT_EQ(window.Status(), L"Trusted processes: 1 of 2 shown");

  // The question before a removal speaks of as many paths as are chosen.
  SetWindowTextW(window.Control(IDC_FILTER), L"");
  std::wstring confirmation;
  script_.Then(Press(IDNO, &confirmation));
  window.Select({L"C:\\Bin\\backup.exe", L"C:\\工具\\tool.exe"});
  window.Command(IDC_REMOVE);
  EXPECT_THAT(confirmation, HasSubstr(L"Remove these paths from the trusted processes?\n\n"));
}

// The accelerators of Add folders (Shift+Insert) and Change code (F2)
// reach the window on every page; where the page does not offer them,
// they pick nothing, ask nothing and send nothing.
TEST_F(AdminWindowTest, CommandsThatAPageDoesNotOfferDoNothing) {
  WindowDriver& window = *window_;
  window.ShowPage(kNoCtrlPage);
  window.Drop({L"C:\\Scratch"});
  ASSERT_TRUE(window.BatchOver());
  window.WillPick({L"C:\\Plans"});
  for (int page : {kNoCtrlPage, kProcessesPage}) {
    window.ShowPage(page);
    const Strings entries = Entries();
    const Strings results = Results();
    window.Select(entries);
    for (int command : {IDC_ADD_FOLDERS, IDC_CHANGE_CODE}) {
      window.Command(command);
      EXPECT_FALSE(window.Visible(IDC_CANCEL)) << "page " << page << ", command " << command;
      EXPECT_TRUE(IsWindowEnabled(window.Control(IDC_REFRESH))) << "a read or a batch began";
    }
    EXPECT_EQ(Results(), results) << "on page " << page;
    EXPECT_EQ(Entries(), entries) << "on page " << page;
  }
}

// Paths that the code page cannot hold, or that are too long once
// converted, are refused with a message; the others with them are not
// sent either, and no code is asked.
TEST_F(AdminWindowTest, UnsendablePathsAreRefusedBeforeAnythingIsSent) {
  WindowDriver& window = *window_;
  const std::wstring hebrew = L"C:\\\u05D0\u05D1";
  const std::wstring tooLong = L"C:\\" + std::wstring(127, L'长');  // 257 bytes in GBK
  std::wstring message;
  script_.Then(Press(IDOK, &message));
  window.Drop({L"C:\\Fits", hebrew, tooLong});
  EXPECT_THAT(message, HasSubstr(L"Nothing was sent"));
  EXPECT_THAT(message, HasSubstr(hebrew + L" holds the character \u05D0 (U+05D0), which GBK"));
  EXPECT_THAT(message, HasSubstr(L"is too long in GBK: 257 bytes, more than 255"));
  EXPECT_EQ(window.Column(IDC_RESULTS, 0), (Strings{hebrew, tooLong}));
  window.Command(IDC_REFRESH);
  ASSERT_TRUE(window.Idle());
  EXPECT_EQ(Entries(), Strings{});
}

// A control's rectangle in its dialog's client coordinates.
RECT RectIn(HWND dialog, HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The height a static control's text takes in its font at its width.
int TextHeight(HWND control) {
  wchar_t text[2048] = {};
  GetWindowTextW(control, text, static_cast<int>(std::size(text)));
  RECT client{};
  GetClientRect(control, &client);
  HDC context = GetDC(control);
  HGDIOBJ old =
      SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT needed{0, 0, client.right, 0};
  DrawTextW(context, text, -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(context, old);
  ReleaseDC(control, context);
  return needed.bottom;
}

// Each code dialog shows every line of a prompt that names the twelve
// paths a message names and counts the rest, a path's & as it is: the
// prompt grows, and the fields and buttons stay below it, in the dialog.
TEST_F(AdminWindowTest, CodeDialogsShowEveryPathThatTheirPromptNames) {
  Strings paths;
  for (int path = 0; path < 14; ++path) paths.push_back(L"C:\\R&D\\plan " + std::to_wstring(path));
  const std::wstring prompt =
      L"The authorization code of these controlled objects:" + PathLines(paths);
  for (CodesNeeded needed :
       {CodesNeeded::kCurrent, CodesNeeded::kNew, CodesNeeded::kCurrentAndNew}) {
    const int asked = static_cast<int>(needed);
    script_.Then([&](HWND dialog) {
      HWND shown = GetDlgItem(dialog, IDC_CODE_PROMPT);
      RECT client{};
      GetClientRect(shown, &client);
      EXPECT_LE(TextHeight(shown), client.bottom) << "dialog " << asked;
      EXPECT_NE(GetWindowLongW(shown, GWL_STYLE) & SS_NOPREFIX, 0) << "dialog " << asked;
      const RECT prompted = RectIn(dialog, shown);
      GetClientRect(dialog, &client);
      for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
           child = GetWindow(child, GW_HWNDNEXT)) {
        if (child == shown) continue;
        const RECT rect = RectIn(dialog, child);
        const int id = GetDlgCtrlID(child);
        EXPECT_GE(rect.top, prompted.bottom) << "dialog " << asked << ", control " << id;
        EXPECT_LE(rect.bottom, client.bottom) << "dialog " << asked << ", control " << id;
      }
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    frontend::Codes codes;
    EXPECT_FALSE(AskCodes(window_->window(), needed, prompt, &codes));
  }
}

// Entries whose bytes are no text in code page 936, lead bytes that no
// second byte follows, show apart, each such byte as \xHH.
TEST_F(AdminWindowTest, EntriesWhoseBytesAreNoTextShowApart) {
  WindowDriver& window = *window_;
  const frontend::Codes none;  // an exempt directory takes no code
  for (const char* path : {"C:\\Inv\\a\x81", "C:\\Inv\\a\xFE", "C:\\Inv\\a"}) {
    ASSERT_EQ(
        frontend::Call(library_.api(), {ListKind::kNoCtrl, frontend::Action::kAdd}, path, none), 1);
  }
  window.ShowPage(kNoCtrlPage);
  window.Command(IDC_REFRESH);
  ASSERT_TRUE(window.Idle());
  Strings entries = Entries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (Strings{L"$'C:\\\\Inv\\\\a\\x81'", L"$'C:\\\\Inv\\\\a\\xfe'", L"C:\\Inv\\a"}));
}

// On a monitor of twice the DPI the columns are twice as wide, and the
// rows keep their text.
TEST_F(AdminWindowTest, FollowsTheDpiOfItsMonitor) {
  WindowDriver& window = *window_;
  window.ShowPage(kNoCtrlPage);
  window.Drop({L"C:\\Data"});
  ASSERT_TRUE(window.BatchOver());
  HWND entries = window.Control(IDC_ENTRIES);
  const int width = ListView_GetColumnWidth(entries, 0);
  RECT suggested{0, 0, 1760, 1200};
  SendMessageW(window.window(), WM_DPICHANGED, MAKEWPARAM(192, 192),
               reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(ListView_GetColumnWidth(entries, 0), 2 * width);
  EXPECT_EQ(Entries(), Strings{L"C:\\Data"});
  EXPECT_EQ(window.Column(IDC_ENTRIES, 1), Strings{L"Not found"});
}

// With the driver stopped the page says so, with the service's state, an
// addition asks for no code, and the banner's button starts the service.
TEST_F(AdminWindowTest, StoppedDriverShowsItsBannerAndIsStarted) {
  WindowDriver& window = *window_;
  ASSERT_FALSE(window.Visible(IDC_BANNER));
  ASSERT_TRUE(kelvane::testing::StopDriver());
  std::wstring message;
  script_.Then(Press(IDOK, &message));
  window.Drop({L"C:\\Plans"});
  EXPECT_EQ(message, L"Nothing was sent: the driver does not answer.");
  ASSERT_TRUE(window.Visible(IDC_BANNER));
  window.Command(IDC_REFRESH);
  ASSERT_TRUE(window.Idle());
  ASSERT_TRUE(window.Visible(IDC_BANNER));
  EXPECT_THAT(window.Text(IDC_BANNER),
              HasSubstr(L"the Kelvane service: the service manager says it is stopped"));
  EXPECT_EQ(window.Status(), L"The list could not be read.");
  ASSERT_TRUE(window.Visible(IDC_START_SERVICE));

  window.Command(IDC_START_SERVICE);
  ASSERT_TRUE(window.Until([&] { return !window.Visible(IDC_BANNER); }));
  EXPECT_EQ(window.Status(), L"Controlled objects: 0");
}

// Every visible control shows on the screen after each change of the
// window's layout (WindowTest::CheckEveryControlDraws).
TEST_F(AdminWindowTest, EveryControlDrawsAfterEachLayoutChange) { CheckEveryControlDraws(); }

// A driver that stalls freezes no window: the list is read on the worker,
// and while that read waits for the driver the window answers another
// thread's message. After the device timeout the page says that the list
// could not be read; once the driver answers again, it is read.
TEST_F(AdminWindowTest, AStalledDriverLeavesTheWindowAnswering) {
  WindowDriver& window = *window_;
  {
    const kelvane::testing::StalledDriver stalled;
    ASSERT_TRUE(stalled.held());
    window.Command(IDC_REFRESH);
    std::atomic<bool> answered{false};
    bool reading = false;
    HWND target = window.window();
    std::thread asker([&] {
      DWORD_PTR reply = 0;
      if (SendMessageTimeoutW(target, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &reply)) {
        reading = !IsWindowEnabled(window.Control(IDC_REFRESH));
        answered = true;
      }
      PostMessageW(target, WM_NULL, 0, 0);  // wakes the loop below
    });
    const bool over = window.Until([&] { return answered.load(); });
    asker.join();
    ASSERT_TRUE(over);
    EXPECT_TRUE(reading) << "answered only once the read was over";
    ASSERT_TRUE(window.Idle());
    EXPECT_EQ(window.Status(), L"The list could not be read.");
    EXPECT_TRUE(window.Visible(IDC_BANNER));
  }
  window.Command(IDC_REFRESH);
  ASSERT_TRUE(window.Idle());
  EXPECT_EQ(window.Status(), L"Controlled objects: 0");
  EXPECT_FALSE(window.Visible(IDC_BANNER));
}

// Cancel during a batch stops it after the request under way: the paths
// after it are reported not sent, and the list holds exactly those that
// were. The batch is started from the keyboard: Insert, and the picker.
TEST_F(AdminWindowTest, CancelStopsTheBatchAfterTheRequestUnderWay) {
  WindowDriver& window = *window_;
  window.ShowPage(kNoCtrlPage);
  const Strings paths = {L"C:\\One", L"C:\\Two", L"C:\\Three", L"C:\\Four"};
  window.WillPick(paths);
  window.PostKey(IDC_ENTRIES, VK_INSERT);
  ASSERT_TRUE(window.Until([&] { return window.Visible(IDC_CANCEL); }));
  ASSERT_TRUE(window.Until([&] { return !Results().empty(); }));
  window.Command(IDC_CANCEL);
  ASSERT_TRUE(window.BatchOver());

  const Strings results = Results();
  ASSERT_EQ(results.size(), paths.size());
  Strings sent;
  for (size_t index = 0; index < results.size(); ++index) {
    if (results[index] == L"added to the non-controlled directories") sent.push_back(paths[index]);
  }
  ASSERT_GE(sent.size(), 1u);
  ASSERT_LE(sent.size(), 2u);
  for (size_t index = sent.size(); index < results.size(); ++index) {
    EXPECT_EQ(results[index], L"not sent: cancelled");
  }
  Strings entries = Entries();
  std::sort(entries.begin(), entries.end());
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(entries, sent);
}

// Closing the window during a batch stops it as Cancel does, and the
// window goes once the request under way is through.
TEST_F(AdminWindowTest, ClosingDuringABatchEndsItFirst) {
  WindowDriver& window = *window_;
  window.ShowPage(kNoCtrlPage);
  window.Drop({L"C:\\One", L"C:\\Two", L"C:\\Three"});
  ASSERT_TRUE(window.Until([&] { return !Results().empty(); }));
  PostMessageW(window.window(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(window.Until([&] { return !IsWindow(window.window()); }));

  const frontend::Listing listing =
      frontend::FetchList(library_.api(), ListKind::kNoCtrl);
  ASSERT_TRUE(listing.answered);
  EXPECT_GE(listing.entries.size(), 1u);
  EXPECT_LE(listing.entries.size(), 2u);
}

}  // namespace
}  // namespace kelvane::admin::testing
