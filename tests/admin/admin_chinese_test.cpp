// kelvane-admin's window in Chinese, as Wine gives it under a Chinese
// locale (LANG=zh_CN.UTF-8: UI language 0x0804): every text of its
// controls, its status, its progress, its prompts and its messages is the
// catalogue's translation, and none is cut off.
// The common controls need windows.h first.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>
// clang-format on
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/admin/glyphs.h"
#include "tests/admin/window_driver.h"
#include "tests/admin/window_test.h"
#include "tests/support/kernel_service.h"
#include "tools/admin/code_dialog.h"
#include "tools/admin/picker.h"
#include "tools/admin/gdi_resources.h"
#include "tools/admin/resource.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin::testing {
namespace {

// The width `text` takes in `control`'s font, as drawn: a single & marks
// the access key and takes no room.
int TextWidth(HWND control, std::wstring text) {
  for (size_t at = text.find(L'&'); at != std::wstring::npos; at = text.find(L'&', at + 1)) {
    text.erase(at, 1);
  }
  HDC context = GetDC(control);
  HGDIOBJ old =
      SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(context, old);
  ReleaseDC(control, context);
  return extent.cx;
}

std::wstring WindowText(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, static_cast<int>(std::size(text)));
  return text;
}

int ClientWidth(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  return client.right - client.left;
}

bool StartsWith(const std::wstring& text, const std::wstring& start) {
  return text.compare(0, start.size(), start) == 0;
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A message box's caption and text, as a script's answer reads them.
struct MessageBoxSeen {
  std::wstring caption;
  std::wstring text;
};
DialogAnswer Answer(int button, MessageBoxSeen* seen) {
  return [=](HWND box) {
    seen->caption = WindowText(box);
    Press(button, &seen->text)(box);
  };
}

using Strings = std::vector<std::wstring>;

class AdminChineseTest : public WindowTest {
 protected:
  static void SetUpTestSuite() { frontend::StartTranslation(); }
  void SetUp() override {
    ASSERT_EQ(GetUserDefaultUILanguage(), MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED))
        << "run under LANG=zh_CN.UTF-8";
    WindowTest::SetUp();
  }

  // The status bar's text, which fits in it.
  std::wstring Status() const {
    const std::wstring status = window_->Status();
    HWND bar = window_->Control(IDC_STATUS);
    RECT part{};
    SendMessageW(bar, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part));
    EXPECT_LE(TextWidth(bar, status), part.right - part.left) << status;
    return status;
  }
};

TEST_F(AdminChineseTest, ControlsSpeakChineseAndFit) {
  const struct {
    int id;
    const wchar_t* text;
  } kControls[] = {
      {IDC_START_SERVICE, L"启动服务(&S)"},   {IDC_FILTER_LABEL, L"筛选(&L)："},
      {IDC_ADD, L"添加(&A)..."},              {IDC_ADD_FOLDERS, L"添加文件夹(&O)..."},
      {IDC_REMOVE, L"删除(&R)..."},           {IDC_CHANGE_CODE, L"修改授权码(&C)..."},
      {IDC_REFRESH, L"刷新(&E)"},             {IDC_RESULTS_LABEL, L"上次更改结果："},
      {IDC_CANCEL, L"取消"},
  };
  for (const auto& control : kControls) {
    SCOPED_TRACE(control.text);
    EXPECT_EQ(window_->Text(control.id), control.text);
    // Hidden ones (the service's button, Cancel) are laid out once shown.
    if (!window_->Visible(control.id)) continue;
    HWND handle = window_->Control(control.id);
    EXPECT_LE(TextWidth(handle, control.text), ClientWidth(handle));
  }

  wchar_t cue[128] = {};
  SendMessageW(window_->Control(IDC_FILTER), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue),
               std::size(cue));
  EXPECT_STREQ(cue, L"输入路径的一部分");
  HWND filter = window_->Control(IDC_FILTER);
  EXPECT_LE(TextWidth(filter, cue), ClientWidth(filter));

  HWND pages = window_->Control(IDC_PAGES);
  const wchar_t* const kTabs[] = {L"受控对象", L"可信进程", L"非受控目录"};
  ASSERT_EQ(TabCtrl_GetItemCount(pages), static_cast<int>(std::size(kTabs)));
  for (int index = 0; index < TabCtrl_GetItemCount(pages); ++index) {
    wchar_t text[128] = {};
    TCITEMW tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = text;
    tab.cchTextMax = static_cast<int>(std::size(text));
    ASSERT_TRUE(TabCtrl_GetItem(pages, index, &tab));
    EXPECT_STREQ(text, kTabs[index]);
    RECT item{};
    ASSERT_TRUE(TabCtrl_GetItemRect(pages, index, &item));
    EXPECT_LE(TextWidth(pages, text), item.right - item.left) << index;
  }

  const struct {
    int view;
    const wchar_t* titles[2];
  } kColumns[] = {{IDC_ENTRIES, {L"路径", L"类型"}}, {IDC_RESULTS, {L"路径", L"结果"}}};
  for (const auto& view : kColumns) {
    HWND header = ListView_GetHeader(window_->Control(view.view));
    for (int column = 0; column < 2; ++column) {
      wchar_t text[128] = {};
      HDITEMW item{};
      item.mask = HDI_TEXT | HDI_WIDTH;
      item.pszText = text;
      item.cchTextMax = static_cast<int>(std::size(text));
      ASSERT_TRUE(Header_GetItem(header, column, &item));
      EXPECT_STREQ(text, view.titles[column]);
      EXPECT_LE(TextWidth(header, text), item.cxy);
    }
  }
}

// The code dialogs: their captions, labels and buttons.
TEST_F(AdminChineseTest, CodeDialogsSpeakChineseAndFit) {
  const struct {
    CodesNeeded needed;
    std::vector<std::wstring> texts;  // the caption, then the controls in order
  } kDialogs[] = {
      {CodesNeeded::kCurrent, {L"授权码", L"授权码(&C)：", L"确定", L"取消"}},
      {CodesNeeded::kNew, {L"新授权码", L"新授权码(&N)：", L"再次输入(&T)：", L"确定", L"取消"}},
      {CodesNeeded::kCurrentAndNew,
       {L"修改授权码", L"当前授权码(&C)：", L"新授权码(&N)：", L"再次输入(&T)：", L"确定", L"取消"}},
  };
  for (const auto& dialog : kDialogs) {
    std::vector<std::wstring> texts;
    script_.Then([&texts](HWND shown) {
      texts.push_back(WindowText(shown));
      for (HWND child = GetWindow(shown, GW_CHILD); child != nullptr;
           child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring text = WindowText(child);
        // The prompt and the error are filled in by the window.
        const int id = GetDlgCtrlID(child);
        if (text.empty() || id == IDC_CODE_PROMPT || id == IDC_CODE_ERROR) continue;
        texts.push_back(text);
        EXPECT_LE(TextWidth(child, text), ClientWidth(child)) << text;
      }
      PostMessageW(shown, WM_COMMAND, IDCANCEL, 0);
    });
    frontend::Codes codes;
    EXPECT_FALSE(AskCodes(window_->window(), dialog.needed, L"?", &codes));
    EXPECT_EQ(texts, dialog.texts);
  }
}

// The list's context menu.
TEST_F(AdminChineseTest, EntryMenuSpeaksChinese) {
  const UniqueMenu menu(LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_ENTRY_MENU)));
  ASSERT_TRUE(menu.valid());
  HMENU popup = GetSubMenu(menu.get(), 0);
  std::vector<std::wstring> items;
  for (int index = 0; index < GetMenuItemCount(popup); ++index) {
    wchar_t text[256] = {};
    if (GetMenuStringW(popup, static_cast<UINT>(index), text, 256, MF_BYPOSITION) > 0) {
      items.push_back(text);
    }
  }
  EXPECT_EQ(items, (std::vector<std::wstring>{L"删除(&R)...\tDel", L"修改授权码(&C)...\tF2",
                                              L"添加(&A)...\tIns", L"添加文件夹(&F)...\tShift+Ins",
                                              L"刷新(&E)\tF5"}));
}

// The caption, and the status bar as a page's list is read, counted and
// filtered.
TEST_F(AdminChineseTest, TitleAndStatusSpeakChinese) {
  WindowDriver& window = *window_;
  EXPECT_EQ(WindowText(window.window()), L"kelvane 管理");
  EXPECT_EQ(Status(), L"受控对象：0 项");
  window.ShowPage(1);
  EXPECT_EQ(Status(), L"可信进程：0 项");
  // The status while the list is read, seen before its answer comes.
  window.Command(IDC_REFRESH);
  EXPECT_EQ(Status(), L"正在读取列表……");
  ASSERT_TRUE(window.Idle());
}

// Paths of each type on the non-controlled directories, which ask no code:
// the progress while they are sent, their types, sorted by type, the
// status with a filter, and the question before a removal.
TEST_F(AdminChineseTest, ProgressTypesAndRemovalSpeakChinese) {
  WindowDriver& window = *window_;
  window.ShowPage(2);
  wchar_t program[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
  const std::wstring file = program, folder = L"C:\\windows", missing = L"C:\\kelvane-missing";
  window.Drop({file, folder, missing});
  ASSERT_TRUE(window.Until([&] { return !window.Column(IDC_RESULTS, 1).empty(); }));
  const std::wstring progress = window.Text(IDC_PROGRESS_TEXT);
  EXPECT_TRUE(StartsWith(progress, L"已完成 ")) << progress;
  EXPECT_NE(progress.find(L"/3，预计还需 "), std::wstring::npos) << progress;
  HWND progressText = window.Control(IDC_PROGRESS_TEXT);
  EXPECT_LE(TextWidth(progressText, progress), ClientWidth(progressText)) << progress;
  ASSERT_TRUE(window.BatchOver());

  HWND entries = window.Control(IDC_ENTRIES);
  EXPECT_EQ(window.Column(IDC_ENTRIES, 0), (Strings{missing, folder, file}));
  EXPECT_EQ(window.Column(IDC_ENTRIES, 1), (Strings{L"未找到", L"文件夹", L"文件"}));
  window.ClickColumn(1);
  EXPECT_EQ(window.Column(IDC_ENTRIES, 0), (Strings{file, folder, missing}));
  const Strings types = window.Column(IDC_ENTRIES, 1);
  EXPECT_EQ(types, (Strings{L"文件", L"文件夹", L"未找到"}));
  for (const std::wstring& type : types) {
    EXPECT_LE(ListView_GetStringWidth(entries, type.c_str()), ListView_GetColumnWidth(entries, 1))
        << type;
  }
  EXPECT_EQ(Status(), L"非受控目录：3 项");
  SetWindowTextW(window.Control(IDC_FILTER), L"MISSING");
  EXPECT_EQ(Status(), L"非受控目录：显示 1 项，共 3 项");

  MessageBoxSeen question;
  script_.Then(Answer(IDNO, &question));
  window.Select({missing});
  window.Command(IDC_REMOVE);
  EXPECT_EQ(question.caption, L"kelvane 管理");
  EXPECT_EQ(question.text, L"确定要删除所选非受控目录吗？\n\n" + missing);
}

// The code dialog's prompt and its refusals; paths that cannot be sent,
// in a message that names the first twelve and counts the rest, and among
// the results.
TEST_F(AdminChineseTest, CodePromptAndRefusalsSpeakChinese) {
  WindowDriver& window = *window_;
  std::wstring prompt;
  Strings errors;
  script_.Then([&](HWND dialog) {
    prompt = WindowText(GetDlgItem(dialog, IDC_CODE_PROMPT));
    HWND error = GetDlgItem(dialog, IDC_CODE_ERROR);
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    errors.push_back(WindowText(error));
    SetDlgItemTextW(dialog, IDC_CODE_NEW, L"first");
    SetDlgItemTextW(dialog, IDC_CODE_AGAIN, L"frist");
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    errors.push_back(WindowText(error));
    SetDlgItemTextW(dialog, IDC_CODE_NEW, L"\u05D0");  // not in code page 936
    SetDlgItemTextW(dialog, IDC_CODE_AGAIN, L"\u05D0");
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    errors.push_back(WindowText(error));
    for (const std::wstring& text : errors) EXPECT_LE(TextWidth(error, text), ClientWidth(error));
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  window.WillPick({L"C:\\Plans"});
  window.Command(IDC_ADD);
  ASSERT_TRUE(window.Idle());
  EXPECT_EQ(prompt, L"以下受控对象的新授权码：\nC:\\Plans");
  EXPECT_EQ(errors,
            (Strings{L"请输入新授权码。", L"两次输入的新授权码不一致，请重新输入。",
                     L"授权码含有系统代码页无法表示的字符。"}));

  Strings unsendable;
  for (wchar_t letter = L'\u05D0'; unsendable.size() < 13; ++letter) {
    unsendable.push_back(std::wstring(L"C:\\") + letter);
  }
  MessageBoxSeen refusal;
  script_.Then(Answer(IDOK, &refusal));
  window.Drop(unsendable);
  EXPECT_EQ(refusal.caption, L"kelvane 管理");
  EXPECT_TRUE(StartsWith(refusal.text, L"未发送任何请求：以下路径无法发送给驱动程序。\n" +
                                           unsendable[0] + L" 含有字符“\u05D0”（U+05D0），无法用 GBK 表示\n"))
      << refusal.text;
  EXPECT_NE(refusal.text.find(unsendable[11]), std::wstring::npos);
  EXPECT_EQ(refusal.text.find(unsendable[12]), std::wstring::npos);
  EXPECT_TRUE(EndsWith(refusal.text, L"\n……另有 1 个")) << refusal.text;
  const Strings results = window.Column(IDC_RESULTS, 1);
  ASSERT_EQ(results.size(), unsendable.size());
  HWND resultsView = window.Control(IDC_RESULTS);
  EXPECT_EQ(results[0], L"未发送：该路径含有字符“\u05D0”（U+05D0），无法用 GBK 表示");
  EXPECT_LE(ListView_GetStringWidth(resultsView, results[0].c_str()),
            ListView_GetColumnWidth(resultsView, 1));
}

// With the driver stopped: the message before any code is asked, the
// status and the banner.
TEST_F(AdminChineseTest, StoppedDriverSpeaksChinese) {
  WindowDriver& window = *window_;
  ASSERT_TRUE(kelvane::testing::StopDriver());
  MessageBoxSeen message;
  script_.Then(Answer(IDOK, &message));
  window.Drop({L"C:\\Plans"});
  EXPECT_EQ(message.text, L"未发送任何请求：驱动程序未响应。");
  window.Command(IDC_REFRESH);
  ASSERT_TRUE(window.Idle());
  EXPECT_EQ(Status(), L"无法读取列表。");
  const std::wstring banner = window.Text(IDC_BANNER);
  EXPECT_TRUE(StartsWith(banner, L"  驱动程序未响应：Kelvane 服务")) << banner;
  HWND bannerControl = window.Control(IDC_BANNER);
  EXPECT_LE(TextWidth(bannerControl, banner), ClientWidth(bannerControl)) << banner;
  EXPECT_TRUE(kelvane::testing::StartDriver());
}

// The system's file dialog, titled for each page, and its filters.
TEST_F(AdminChineseTest, FileDialogSpeaksChinese) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  const struct {
    Picker kind;
    const wchar_t* title;
  } kPickers[] = {{Picker::kFiles, L"选择要设为受控对象的文件"},
                  {Picker::kPrograms, L"选择要添加为可信进程的程序"},
                  {Picker::kFolders, L"文件夹"}};
  for (const auto& picker : kPickers) {
    SCOPED_TRACE(picker.title);
    std::wstring title;
    Strings filters;
    script_.Then([&](HWND dialog) {
      title = WindowText(dialog);
      for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
           child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = {};
        GetClassNameW(child, name, 32);
        if (std::wstring(name) != L"ComboBox") continue;
        for (int item = 0; item < ComboBox_GetCount(child); ++item) {
          wchar_t text[128] = {};
          ComboBox_GetLBText(child, item, text);
          filters.emplace_back(text);
        }
      }
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(PickWithFileDialog(window_->window(), picker.kind), Paths{});
    EXPECT_EQ(title, picker.title);
    if (picker.kind == Picker::kPrograms) {
      EXPECT_NE(std::find(filters.begin(), filters.end(), L"程序 (*.exe)"), filters.end());
      EXPECT_NE(std::find(filters.begin(), filters.end(), L"所有文件 (*.*)"), filters.end());
    }
  }
  CoUninitialize();
}

// Every text of the window, with a list filled and a change's results,
// and of a code dialog has its glyphs in the font that draws it: Chinese
// drawn as boxes would be measured as fitting where it does not.
// Every visible control shows in Chinese as in English, after each change
// of the layout (WindowTest::CheckEveryControlDraws).
TEST_F(AdminChineseTest, EveryControlDrawsAfterEachLayoutChange) { CheckEveryControlDraws(); }

TEST_F(AdminChineseTest, EveryTextHasItsGlyphs) {
  script_.Then(TypeCodes(L"", L"shown code", L"shown code"));
  window_->Drop({L"C:\\windows\\win.ini"});
  ASSERT_TRUE(window_->BatchOver());
  EXPECT_EQ(TextsWithoutGlyphs(window_->window()), std::vector<std::wstring>{});

  std::vector<std::wstring> missing{L"(no dialog)"};
  script_.Then([&missing](HWND dialog) {
    missing = TextsWithoutGlyphs(dialog);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  frontend::Codes codes;
  EXPECT_FALSE(AskCodes(window_->window(), CodesNeeded::kCurrentAndNew, L"?", &codes));
  EXPECT_EQ(missing, std::vector<std::wstring>{});
}

}  // namespace
}  // namespace kelvane::admin::testing
