// The main window's controls: made in tab order, sized for the monitor's
// DPI, and laid out in the window.
// The common controls need windows.h first.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "tools/admin/main_window.h"
#include "tools/admin/resource.h"
#include "tools/admin/text.h"
#include "tools/admin/window_parts.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

// Sizes at 96 dpi.
constexpr int kFilterWidth = 220;
constexpr int kFilterLabelWidth = 40;

// The table built from this drives both CreateControls, which makes one button per entry, and
// LayoutPage, which finds each button again by `id`. The text stays in English here and is
// translated when the button is made.
struct ButtonSpec {
  int id;
  const char* text;  // a message of the catalogue
};
// The buttons beside the filter, left to right.
constexpr ButtonSpec kButtons[] = {{IDC_ADD, N_("&Add...")},
                                   {IDC_ADD_FOLDERS, N_("Add f&olders...")},
                                   {IDC_REMOVE, N_("&Remove...")},
                                   {IDC_CHANGE_CODE, N_("&Change code...")},
                                   {IDC_REFRESH, N_("R&efresh")}};

// The width of a control's text in `font`, as drawn: the access key's &
// takes no room.
int TextWidth(HWND control, HFONT font) {
  // Holds at most 255 characters and the terminator; a longer caption is measured only up to
  // there.
  wchar_t text[256] = {};
  const int length = GetWindowTextW(control, text, static_cast<int>(std::size(text)));
  HDC context = GetDC(control);
  // With 0 the caller's std::max falls back to the fixed label width.
  if (context == nullptr) return 0;
  HGDIOBJ old = SelectObject(context, font);
  RECT extent{};
  // DT_CALCRECT measures into `extent` and draws nothing.
  DrawTextW(context, text, length, &extent, DT_CALCRECT | DT_SINGLELINE);
  // The old font goes back in before the context is released, so that `font` is not left selected
  // in it.
  SelectObject(context, old);
  ReleaseDC(control, context);
  return extent.right - extent.left;
}

}  // namespace

HWND MainWindow::Child(const wchar_t* kind, const wchar_t* text, DWORD style, int id,
                       DWORD extendedStyle) {
  return CreateChild(window_, kind, text, style, id, extendedStyle);
}

// Created in tab order; false when one of them could not be.
bool MainWindow::CreateControls() {
  pages_ = Child(WC_TABCONTROLW, L"", WS_TABSTOP | WS_CLIPSIBLINGS, IDC_PAGES);
  for (size_t index = 0; index < kPageCount; ++index) {
    TCITEMW tab{};
    tab.mask = TCIF_TEXT;
    std::wstring title = Translated(PageAt(index).title);
    tab.pszText = title.data();
    TabCtrl_InsertItem(pages_, static_cast<int>(index), &tab);
  }
  if (!banner_.Create(window_)) return false;
  filterLabel_ = Child(WC_STATICW, Translated(N_("Fi&lter:")).c_str(), SS_LEFT | SS_CENTERIMAGE, IDC_FILTER_LABEL);
  filter_ = Child(WC_EDITW, L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, IDC_FILTER);
  SendMessageW(filter_, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(Translated(N_("Part of a path")).c_str()));
  entryView_ = Child(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, IDC_ENTRIES,
                     WS_EX_CLIENTEDGE);
  ListView_SetExtendedListViewStyle(entryView_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  for (const ButtonSpec& button : kButtons) Child(WC_BUTTONW, Translated(button.text).c_str(), WS_TABSTOP, button.id);
  add_ = GetDlgItem(window_, IDC_ADD);
  addFolders_ = GetDlgItem(window_, IDC_ADD_FOLDERS);
  remove_ = GetDlgItem(window_, IDC_REMOVE);
  changeCode_ = GetDlgItem(window_, IDC_CHANGE_CODE);
  refresh_ = GetDlgItem(window_, IDC_REFRESH);
  if (!results_.Create(window_)) return false;
  status_ = Child(STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, IDC_STATUS);
  for (HWND control : {pages_, filterLabel_, filter_, entryView_, add_, addFolders_, remove_,
                       changeCode_, refresh_, status_}) {
    if (control == nullptr) return false;
  }
  // The page's controls lie over the tab control, which paints its whole
  // body: under them all, its clipping (WS_CLIPSIBLINGS) leaves them out
  // of whatever it paints, at each layout, page switch or uncovering. That
  // makes the page tabs the last stop of Tab; Ctrl+Tab switches pages.
  return SetWindowPos(pages_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE) != FALSE;
}

void MainWindow::ApplyDpi(UINT dpi) {
  dpi_ = dpi == 0 ? 96 : dpi;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi_)) {
    UniqueFont font(CreateFontIndirectW(&metrics.lfMessageFont));
    if (font.valid()) font_ = std::move(font);
  }
  for (HWND child = GetWindow(window_, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  }
  SetEntryColumns(entryView_, dpi_);
  results_.ApplyDpi(dpi_);
  Layout();
}

// The tab control frames the page: banner, filter and buttons, entries.
// The results pane and the progress row stand below it, the status bar
// at the bottom.
void MainWindow::Layout() {
  RECT client;
  GetClientRect(window_, &client);
  SendMessageW(status_, WM_SIZE, 0, 0);
  RECT statusRect;
  GetWindowRect(status_, &statusRect);
  const int margin = Scale(kMargin);
  const int left = margin;
  const int width = client.right - 2 * margin;
  const int bottom = results_.Layout(
      left, width, client.bottom - (statusRect.bottom - statusRect.top) - margin, dpi_);
  MoveWindow(pages_, left, margin, width, bottom - margin, TRUE);
  RECT page{left, margin, left + width, bottom};
  TabCtrl_AdjustRect(pages_, FALSE, &page);
  InflateRect(&page, -Scale(kGap), -Scale(kGap));
  LayoutPage(page);
}

void MainWindow::LayoutPage(const RECT& page) {
  const int margin = Scale(kMargin);
  const int row = Scale(kRow);
  const int inner = page.right - page.left;
  int top = banner_.Layout(page, dpi_);
  // As wide as its text, which may be longer in another language.
  const int labelWidth =
      std::max(Scale(kFilterLabelWidth), TextWidth(filterLabel_, font_.get()) + Scale(kGap));
  MoveWindow(filterLabel_, page.left, top, labelWidth, row, TRUE);
  MoveWindow(filter_, page.left + labelWidth, top, Scale(kFilterWidth), row, TRUE);
  int x = page.right;
  for (auto it = std::rbegin(kButtons); it != std::rend(kButtons); ++it) {
    HWND button = GetDlgItem(window_, it->id);
    if (!Shown(button)) continue;
    x -= Scale(kButtonWidth);
    MoveWindow(button, x + Scale(kGap), top, Scale(kButtonWidth) - Scale(kGap), row, TRUE);
  }
  top += row + margin;
  MoveWindow(entryView_, page.left, top, inner, page.bottom - top, TRUE);
}

}  // namespace kelvane::admin
