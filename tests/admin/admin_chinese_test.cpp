// kelvane-admin's window in Chinese, as Wine gives it under a Chinese
// locale (LANG=zh_CN.UTF-8: UI language 0x0804): every text of its
// controls is the catalogue's translation, and none is cut off.
// The common controls need windows.h first.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/admin/window_driver.h"
#include "tests/support/kernel_service.h"
#include "tools/admin/code_dialog.h"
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

class AdminChineseTest : public kelvane::testing::RunningDriverTest {
 protected:
  static void SetUpTestSuite() { frontend::StartTranslation(); }
  void SetUp() override {
    ASSERT_EQ(GetUserDefaultUILanguage(), MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED))
        << "run under LANG=zh_CN.UTF-8";
    RunningDriverTest::SetUp();
    frontend::Message error;
    ASSERT_TRUE(library_.Load("", &error)) << error.english;
    window_ = std::make_unique<WindowDriver>(library_.api());
    ASSERT_NE(window_->window(), nullptr);
  }

  frontend::Library library_;
  DialogScript script_;
  std::unique_ptr<WindowDriver> window_;
};

TEST_F(AdminChineseTest, ControlsSpeakChineseAndFit) {
  const struct {
    int id;
    const wchar_t* text;
  } kControls[] = {
      {IDC_START_SERVICE, L"启动服务(&S)"},   {IDC_FILTER_LABEL, L"筛选(&L)："},
      {IDC_ADD, L"添加(&A)..."},              {IDC_ADD_FOLDERS, L"添加文件夹(&O)..."},
      {IDC_REMOVE, L"删除(&R)..."},           {IDC_CHANGE_CODE, L"修改授权码(&C)..."},
      {IDC_REFRESH, L"刷新(&E)"},             {IDC_RESULTS_LABEL, L"上次更改的结果："},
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
  EXPECT_STREQ(cue, L"路径的一部分");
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

}  // namespace
}  // namespace kelvane::admin::testing
