#include "tools/admin/entry_pane.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "tools/admin/resource.h"
#include "tools/admin/text.h"
#include "tools/admin/window_parts.h"
#include "tools/frontend/paths.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

using frontend::Format;
using frontend::Tr;
using frontend::TrPlural;

// Sizes at 96 dpi.
constexpr int kFilterWidth = 220;
constexpr int kFilterLabelWidth = 40;

// The width of a control's text in its font, as drawn: the access key's &
// takes no room.
int TextWidth(HWND control) {
  wchar_t text[256] = {};
  const int length = GetWindowTextW(control, text, static_cast<int>(std::size(text)));
  HDC context = GetDC(control);
  if (context == nullptr) return 0;
  HGDIOBJ old = SelectObject(context, GetWindowFont(control));
  RECT extent{};
  DrawTextW(context, text, length, &extent, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(context, old);
  ReleaseDC(control, context);
  return extent.right - extent.left;
}

}  // namespace

bool EntryPane::Create(HWND window) {
  label_ = CreateChild(window, WC_STATICW, Translated(N_("Fi&lter:")).c_str(),
                       SS_LEFT | SS_CENTERIMAGE, IDC_FILTER_LABEL);
  filter_ = CreateChild(window, WC_EDITW, L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, IDC_FILTER);
  list_ = CreateChild(window, WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS,
                      IDC_ENTRIES, WS_EX_CLIENTEDGE);
  if (label_ == nullptr || filter_ == nullptr || list_ == nullptr) return false;
  SendMessageW(filter_, EM_SETCUEBANNER, TRUE,
               reinterpret_cast<LPARAM>(Translated(N_("Part of a path")).c_str()));
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  return true;
}

void EntryPane::ApplyDpi(UINT dpi) { SetEntryColumns(list_, dpi); }

void EntryPane::Layout(const RECT& page, int top, UINT dpi) const {
  const int row = Scaled(kRow, dpi);
  // As wide as its text, which may be longer in another language.
  const int labelWidth =
      std::max(Scaled(kFilterLabelWidth, dpi), TextWidth(label_) + Scaled(kGap, dpi));
  MoveWindow(label_, page.left, top, labelWidth, row, TRUE);
  MoveWindow(filter_, page.left + labelWidth, top, Scaled(kFilterWidth, dpi), row, TRUE);
  top += row + Scaled(kMargin, dpi);
  MoveWindow(list_, page.left, top, page.right - page.left, page.bottom - top, TRUE);
}

bool EntryPane::Keep(size_t page, frontend::Listing listing) {
  PageEntries& read = entries_[page];
  read.answered = listing.answered;
  read.paths.clear();
  for (const std::string& entry : listing.entries) read.paths.push_back(FromCodePage(entry));
  read.encoded = std::move(listing.entries);
  return read.answered;
}

std::wstring EntryPane::Show() {
  const PageEntries& shown = entries_[page_];
  const int length = GetWindowTextLengthW(filter_);
  std::wstring filter(static_cast<size_t>(length) + 1, L'\0');
  filter.resize(static_cast<size_t>(GetWindowTextW(filter_, filter.data(), length + 1)));
  FillEntryView(list_, shown, filter);

  const size_t visible = static_cast<size_t>(ListView_GetItemCount(list_));
  const size_t total = shown.paths.size();
  const char* title = Tr(PageAt(page_).title);
  if (!shown.answered) return Translated(N_("The list could not be read."));
  if (visible == total) {
    // TRANSLATORS: the status bar: a page's title, and how many entries its list holds.
    return FromUtf8(Format(TrPlural("%s: %zu", "%s: %zu", total), title, total));
  }
  // TRANSLATORS: the status bar: a page's title, the entries the filter lets through, and
  // how many the list holds.
  return FromUtf8(Format(TrPlural("%s: %zu of %zu shown", "%s: %zu of %zu shown", total), title,
                         visible, total));
}

void EntryPane::SortBy(int column) {
  PageEntries& shown = entries_[page_];
  shown.descending = shown.sortColumn == column && !shown.descending;
  shown.sortColumn = column;
}

bool EntryPane::AnySelected() const { return ListView_GetSelectedCount(list_) > 0; }

std::vector<frontend::PathItem> EntryPane::Selected(Paths* shown) const {
  std::vector<frontend::PathItem> items;
  const PageEntries& listed = entries_[page_];
  for (size_t position : SelectedEntries(list_, listed)) {
    const std::string& encoded = listed.encoded[position];
    items.push_back({frontend::PathText(encoded), encoded});
    shown->push_back(listed.paths[position]);
  }
  return items;
}

void EntryPane::SelectAll() const {
  ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED);
}

void EntryPane::FocusFilter() const {
  SetFocus(filter_);
  SendMessageW(filter_, EM_SETSEL, 0, -1);
}

POINT EntryPane::MenuPlace(LPARAM position) const {
  if (position != -1) return {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  RECT row{};
  const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
  if (focused < 0 || !ListView_GetItemRect(list_, focused, &row, LVIR_LABEL)) {
    GetClientRect(list_, &row);
  }
  POINT at{row.left, row.bottom};
  ClientToScreen(list_, &at);
  return at;
}

}  // namespace kelvane::admin
