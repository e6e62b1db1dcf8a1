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

#include "tools/admin/list_columns.h"
#include "tools/admin/main_window.h"
#include "tools/admin/resource.h"
#include "tools/admin/text.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

// Sizes at 96 dpi.
constexpr int kMargin = 8;
constexpr int kRow = 24;
constexpr int kButtonWidth = 104;
constexpr int kFilterWidth = 220;
constexpr int kResultsHeight = 120;
constexpr int kProgressBarWidth = 260;
constexpr int kLabelHeight = 16;  // the caption above the results
constexpr int kFilterLabelWidth = 40;
constexpr int kGap = 4;  // between a control and the next, inside a group
constexpr int kServiceButtonWidth = kButtonWidth + 40;  // "Start the driver" is longer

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

// Widths at 96 dpi; ApplyDpi passes them on together with the current dpi.
constexpr ColumnSpec kResultColumns[] = {{N_("Path"), 360}, {N_("Result"), 420}};

// Whether the control is shown, even before its window is.
bool Shown(HWND control) { return (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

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

// Makes a visible child of zero size; Layout gives it its place later. For a child window the menu
// argument carries the control's id, which GetDlgItem looks up. Null when the creation fails,
// which CreateControls checks for all controls at its end.
HWND MainWindow::Child(const wchar_t* kind, const wchar_t* text, DWORD style, int id,
                       DWORD extendedStyle) {
  return CreateWindowExW(extendedStyle, kind, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                         window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_,
                         nullptr);
}

// Created in tab order; false when one of them could not be.
bool MainWindow::CreateControls() {
  // The page's controls are siblings of the tab control and lie over its area, so WS_CLIPSIBLINGS
  // is needed to keep it from painting over them.
  pages_ = Child(WC_TABCONTROLW, L"", WS_TABSTOP | WS_CLIPSIBLINGS, IDC_PAGES);
  for (size_t index = 0; index < kPageCount; ++index) {
    TCITEMW tab{};
    tab.mask = TCIF_TEXT;
    // A named, writable string, because pszText is a non-const pointer that must stay valid until
    // the item is inserted. Tab and page share the same index.
    std::wstring title = Translated(PageAt(index).title);
    tab.pszText = title.data();
    TabCtrl_InsertItem(pages_, static_cast<int>(index), &tab);
  }
  banner_ = Child(WC_STATICW, L"", SS_LEFT | SS_CENTERIMAGE, IDC_BANNER);
  startService_ = Child(WC_BUTTONW, Translated(N_("&Start the service")).c_str(), WS_TABSTOP, IDC_START_SERVICE);
  filterLabel_ = Child(WC_STATICW, Translated(N_("Fi&lter:")).c_str(), SS_LEFT | SS_CENTERIMAGE, IDC_FILTER_LABEL);
  filter_ = Child(WC_EDITW, L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, IDC_FILTER);
  // TRUE keeps the hint visible while the empty field has the focus. The translated temporary
  // lives until SendMessageW has returned.
  SendMessageW(filter_, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(Translated(N_("Part of a path")).c_str()));
  // LVS_SHOWSELALWAYS keeps the selection visible when the focus moves on to a button.
  entryView_ = Child(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, IDC_ENTRIES,
                     WS_EX_CLIENTEDGE);
  ListView_SetExtendedListViewStyle(entryView_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  // The handles are not kept here: the lines below fetch them by id, and a button that could not
  // be made comes back as null and fails the check at the end.
  for (const ButtonSpec& button : kButtons) Child(WC_BUTTONW, Translated(button.text).c_str(), WS_TABSTOP, button.id);
  add_ = GetDlgItem(window_, IDC_ADD);
  addFolders_ = GetDlgItem(window_, IDC_ADD_FOLDERS);
  remove_ = GetDlgItem(window_, IDC_REMOVE);
  changeCode_ = GetDlgItem(window_, IDC_CHANGE_CODE);
  refresh_ = GetDlgItem(window_, IDC_REFRESH);
  resultsLabel_ = Child(WC_STATICW, Translated(N_("Results of the last change:")).c_str(), SS_LEFT, IDC_RESULTS_LABEL);
  results_ = Child(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_NOSORTHEADER, IDC_RESULTS,
                   WS_EX_CLIENTEDGE);
  ListView_SetExtendedListViewStyle(results_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  progress_ = Child(PROGRESS_CLASSW, L"", 0, IDC_PROGRESS);
  progressText_ = Child(WC_STATICW, L"", SS_LEFT | SS_CENTERIMAGE, IDC_PROGRESS_TEXT);
  cancel_ = Child(WC_BUTTONW, Translated(N_("Cancel")).c_str(), WS_TABSTOP, IDC_CANCEL);
  status_ = Child(STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, IDC_STATUS);
  for (HWND control : {pages_, banner_, startService_, filterLabel_, filter_, entryView_, add_,
                       addFolders_, remove_, changeCode_, refresh_, resultsLabel_, results_,
                       progress_, progressText_, cancel_, status_}) {
    if (control == nullptr) return false;
  }
  // Child makes everything visible, so the two optional rows must be switched off at the start;
  // the layout gives them room only while they are shown.
  ShowBanner(false);
  ShowProgress(false);
  return true;
}

// Takes up a new dpi in a fixed order: the font first, then the columns, and Layout last, since it
// scales by dpi_ and measures the filter's label in font_. A dpi of 0 counts as 96.
void MainWindow::ApplyDpi(UINT dpi) {
  dpi_ = dpi == 0 ? 96 : dpi;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi_)) {
    UniqueFont font(CreateFontIndirectW(&metrics.lfMessageFont));
    // The previous font stays in use when a new one cannot be made.
    if (font.valid()) font_ = std::move(font);
  }
  for (HWND child = GetWindow(window_, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    // A control does not take ownership of the font it is given, so font_ has to live as long as
    // the controls use it. While font_ is still empty, the null handle means the system font.
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  }
  SetEntryColumns(entryView_, dpi_);
  SetColumns(results_, kResultColumns, std::size(kResultColumns), dpi_);
  Layout();
}

// The tab control frames the page: banner, filter and buttons, entries.
// The results pane and the progress row stand below it, the status bar
// at the bottom.
void MainWindow::Layout() {
  RECT client;
  GetClientRect(window_, &client);
  // A status bar answers WM_SIZE by fitting itself to the bottom of its parent, whatever the
  // arguments. This must come before its height is read below.
  SendMessageW(status_, WM_SIZE, 0, 0);
  RECT statusRect;
  GetWindowRect(status_, &statusRect);
  const int margin = Scale(kMargin);
  const int left = margin;
  const int width = client.right - 2 * margin;
  // What stands below the tabs is laid out first, because it decides where the tab control has to
  // end.
  const int bottom =
      LayoutBelowPages(left, width, client.bottom - (statusRect.bottom - statusRect.top) - margin);
  MoveWindow(pages_, left, margin, width, bottom - margin, TRUE);
  RECT page{left, margin, left + width, bottom};
  // FALSE turns the tab control's outer rectangle into the area inside its frame and below its
  // tabs. The result is still in the main window's coordinates, as the sibling controls need it.
  TabCtrl_AdjustRect(pages_, FALSE, &page);
  InflateRect(&page, -Scale(kGap), -Scale(kGap));
  LayoutPage(page);
}

// Stacks upwards from `bottom` and returns where the tab control must end. At 96 dpi with `bottom`
// 570, the results take 450 to 570 and their label 430 to 446, and 422 is returned; with the
// progress row shown, everything moves up by 32 and 390 is returned.
int MainWindow::LayoutBelowPages(int left, int width, int bottom) {
  const int margin = Scale(kMargin);
  const int row = Scale(kRow);
  if (Shown(cancel_)) {
    const int button = Scale(kButtonWidth);
    const int bar = Scale(kProgressBarWidth);
    MoveWindow(progress_, left, bottom - row, bar, row, TRUE);
    // The text gets what the bar and the button leave over: of a width of 784 that is 784 - 260 -
    // 104 - 16 = 404.
    MoveWindow(progressText_, left + bar + margin, bottom - row, width - bar - button - 2 * margin,
               row, TRUE);
    MoveWindow(cancel_, left + width - button, bottom - row, button, row, TRUE);
    bottom -= row + margin;
  }
  const int resultsHeight = Scale(kResultsHeight);
  const int labelHeight = Scale(kLabelHeight);
  MoveWindow(results_, left, bottom - resultsHeight, width, resultsHeight, TRUE);
  bottom -= resultsHeight + Scale(kGap);
  MoveWindow(resultsLabel_, left, bottom - labelHeight, width, labelHeight, TRUE);
  return bottom - labelHeight - margin;
}

// Works downwards from the top of the page: the banner row if it is shown, then the filter and
// button row, then the entries in all the height that is left.
void MainWindow::LayoutPage(const RECT& page) {
  const int margin = Scale(kMargin);
  const int row = Scale(kRow);
  const int inner = page.right - page.left;
  int top = page.top;
  if (Shown(banner_)) {
    const int button = Scale(kServiceButtonWidth);
    MoveWindow(banner_, page.left, top, inner - button - margin, row, TRUE);
    MoveWindow(startService_, page.right - button, top, button, row, TRUE);
    top += row + margin;
  }
  // As wide as its text, which may be longer in another language.
  const int labelWidth =
      std::max(Scale(kFilterLabelWidth), TextWidth(filterLabel_, font_.get()) + Scale(kGap));
  MoveWindow(filterLabel_, page.left, top, labelWidth, row, TRUE);
  MoveWindow(filter_, page.left + labelWidth, top, Scale(kFilterWidth), row, TRUE);
  int x = page.right;
  // Placed from the right edge leftwards, so that a hidden button takes no room and its neighbour
  // moves into its place. With the right edge at 780 and 96 dpi, Refresh spans 680 to 780 and the
  // next shown button 576 to 676.
  for (auto it = std::rbegin(kButtons); it != std::rend(kButtons); ++it) {
    HWND button = GetDlgItem(window_, it->id);
    if (!Shown(button)) continue;
    x -= Scale(kButtonWidth);
    // The gap is taken from the left of each slot, which keeps the last button flush with the
    // page's right edge.
    MoveWindow(button, x + Scale(kGap), top, Scale(kButtonWidth) - Scale(kGap), row, TRUE);
  }
  top += row + margin;
  MoveWindow(entryView_, page.left, top, inner, page.bottom - top, TRUE);
}

}  // namespace kelvane::admin
