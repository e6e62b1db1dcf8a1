#include "tools/admin/results_pane.h"

// The common controls need windows.h first.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <iterator>

#include "tools/admin/list_columns.h"
#include "tools/admin/resource.h"
#include "tools/admin/text.h"
#include "tools/admin/window_parts.h"
#include "tools/frontend/time_left.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

using frontend::Format;
using frontend::TrPlural;

// Sizes at 96 dpi.
constexpr int kResultsHeight = 120;
constexpr int kProgressBarWidth = 260;
constexpr int kLabelHeight = 16;  // the caption above the results

constexpr ColumnSpec kResultColumns[] = {{N_("Path"), 360}, {N_("Result"), 420}};

}  // namespace

bool ResultsPane::Create(HWND window) {
  label_ = CreateChild(window, WC_STATICW, Translated(N_("Results of the last change:")).c_str(),
                       SS_LEFT, IDC_RESULTS_LABEL);
  results_ = CreateChild(window, WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_NOSORTHEADER,
                         IDC_RESULTS, WS_EX_CLIENTEDGE);
  ListView_SetExtendedListViewStyle(results_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  progress_ = CreateChild(window, PROGRESS_CLASSW, L"", 0, IDC_PROGRESS);
  progressText_ = CreateChild(window, WC_STATICW, L"", SS_LEFT | SS_CENTERIMAGE, IDC_PROGRESS_TEXT);
  cancel_ = CreateChild(window, WC_BUTTONW, Translated(N_("Cancel")).c_str(), WS_TABSTOP,
                        IDC_CANCEL);
  for (HWND control : {label_, results_, progress_, progressText_, cancel_}) {
    if (control == nullptr) return false;
  }
  ShowProgress(false);
  return true;
}

void ResultsPane::ApplyDpi(UINT dpi) {
  SetColumns(results_, kResultColumns, std::size(kResultColumns), dpi);
}

int ResultsPane::Layout(int left, int width, int bottom, UINT dpi) const {
  const int margin = Scaled(kMargin, dpi);
  const int row = Scaled(kRow, dpi);
  if (Shown(cancel_)) {
    const int button = Scaled(kButtonWidth, dpi);
    const int bar = Scaled(kProgressBarWidth, dpi);
    MoveWindow(progress_, left, bottom - row, bar, row, TRUE);
    MoveWindow(progressText_, left + bar + margin, bottom - row, width - bar - button - 2 * margin,
               row, TRUE);
    MoveWindow(cancel_, left + width - button, bottom - row, button, row, TRUE);
    bottom -= row + margin;
  }
  const int resultsHeight = Scaled(kResultsHeight, dpi);
  const int labelHeight = Scaled(kLabelHeight, dpi);
  MoveWindow(results_, left, bottom - resultsHeight, width, resultsHeight, TRUE);
  bottom -= resultsHeight + Scaled(kGap, dpi);
  MoveWindow(label_, left, bottom - labelHeight, width, labelHeight, TRUE);
  return bottom - labelHeight - margin;
}

void ResultsPane::Clear() { ListView_DeleteAllItems(results_); }

void ResultsPane::Add(const std::wstring& path, const std::wstring& result) {
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = ListView_GetItemCount(results_);
  item.pszText = const_cast<wchar_t*>(path.c_str());
  const int row = ListView_InsertItem(results_, &item);
  ListView_SetItemText(results_, row, 1, const_cast<wchar_t*>(result.c_str()));
  ListView_EnsureVisible(results_, row, FALSE);
}

void ResultsPane::ShowProgress(bool busy) {
  for (HWND control : {progress_, progressText_, cancel_}) {
    ShowWindow(control, busy ? SW_SHOW : SW_HIDE);
  }
  EnableWindow(cancel_, busy);
}

void ResultsPane::StartProgress(size_t total) {
  SendMessageW(progress_, PBM_SETRANGE32, 0, static_cast<LPARAM>(total));
  SendMessageW(progress_, PBM_SETPOS, 0, 0);
}

void ResultsPane::Progress(size_t done, size_t total, frontend::Clock::duration elapsed) {
  SendMessageW(progress_, PBM_SETPOS, done, 0);
  const std::string left = frontend::FormatDuration(frontend::EstimateLeft(done, total, elapsed));
  const std::wstring text = FromUtf8(
      // TRANSLATORS: a change under way: the paths done, the paths in all, and the time
      // left ("1 min 05 s").
      Format(TrPlural("%zu of %zu done, about %s left", "%zu of %zu done, about %s left", total),
             done, total, left.c_str()));
  SetWindowTextW(progressText_, text.c_str());
}

void ResultsPane::Cancelled() { EnableWindow(cancel_, FALSE); }

}  // namespace kelvane::admin
