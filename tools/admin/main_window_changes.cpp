// Adding, removing and changing codes: the paths checked and converted
// before anything is sent, the confirmation and the codes asked, then the
// batch on the worker thread with its progress and per-path results.
// The common controls need windows.h first.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "tools/admin/code_dialog.h"
#include "tools/admin/main_window.h"
#include "tools/admin/text.h"
#include "tools/frontend/code_page.h"
#include "tools/frontend/driver_probe.h"
#include "tools/frontend/time_left.h"

namespace kelvane::admin {
namespace {

using frontend::Action;
using frontend::PathCheck;
using frontend::PathItem;

constexpr wchar_t kTitle[] = L"kelvane administration";
// Paths named in a message box before the rest are counted.
constexpr size_t kPathsNamed = 12;

// The paths one per line, the first few of many.
std::wstring PathLines(const Paths& paths) {
  std::wstring lines;
  for (size_t index = 0; index < paths.size() && index < kPathsNamed; ++index) {
    lines += L"\n" + paths[index];
  }
  if (paths.size() > kPathsNamed) {
    lines += L"\n... and " + std::to_wstring(paths.size() - kPathsNamed) + L" more";
  }
  return lines;
}

}  // namespace

void MainWindow::Add(Picker kind) {
  if (worker_.Busy()) return;
  AddPaths(setup_.pick(window_, kind));
}

void MainWindow::AddPaths(const Paths& paths) {
  if (paths.empty() || worker_.Busy()) return;
  std::vector<PathItem> items;
  if (!Prepare(paths, &items)) return;
  StartBatch(RequestOf(page(), Action::kAdd), std::move(items),
             std::wstring(L"The new authorization code for these ") + page().entries + L":" +
                 PathLines(paths));
}

// The selected entries as the driver holds them, and as they are shown.
std::vector<PathItem> MainWindow::SelectedItems(Paths* shown) {
  std::vector<PathItem> items;
  const PageEntries& listed = entries();
  for (size_t position : SelectedEntries(entryView_, listed)) {
    const std::string& encoded = listed.encoded[position];
    items.push_back({frontend::FromCodePage(encoded).value_or(std::string()), encoded});
    shown->push_back(listed.paths[position]);
  }
  return items;
}

void MainWindow::RemoveSelected() {
  if (worker_.Busy()) return;
  Paths paths;
  std::vector<PathItem> items = SelectedItems(&paths);
  if (items.empty()) return;
  const std::wstring question =
      std::wstring(L"Remove these paths from the ") + page().entries + L"?\n" + PathLines(paths);
  if (MessageBoxW(window_, question.c_str(), kTitle, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) !=
      IDYES) {
    return;
  }
  StartBatch(
      RequestOf(page(), Action::kRemove), std::move(items),
      std::wstring(L"The authorization code of these ") + page().entries + L":" + PathLines(paths));
}

void MainWindow::ChangeCodeOfSelected() {
  if (worker_.Busy()) return;
  Paths paths;
  std::vector<PathItem> items = SelectedItems(&paths);
  if (items.empty()) return;
  StartBatch(RequestOf(page(), Action::kRekey), std::move(items),
             std::wstring(L"The current and a new authorization code for these ") + page().entries +
                 L":" + PathLines(paths));
}

// Converts every path into the code page. When one cannot be sent, says
// which and why, shows them among the results, and sends nothing.
bool MainWindow::Prepare(const Paths& paths, std::vector<PathItem>* items) {
  Paths refused;
  std::vector<std::wstring> reasons;
  for (const std::wstring& path : paths) {
    PathItem item;
    const PathCheck check = EncodePath(path, &item);
    if (check == PathCheck::kFits) {
      items->push_back(std::move(item));
    } else {
      refused.push_back(path);
      reasons.push_back(DescribePathCheck(check, item));
    }
  }
  if (refused.empty()) return true;
  items->clear();
  ListView_DeleteAllItems(results_);
  Paths lines;
  for (size_t index = 0; index < refused.size(); ++index) {
    AddResult(refused[index], L"not sent: it " + reasons[index]);
    lines.push_back(refused[index] + L" " + reasons[index]);
  }
  const std::wstring text =
      L"Nothing was sent: these paths cannot be given to the driver." + PathLines(lines);
  MessageBoxW(window_, text.c_str(), kTitle, MB_OK | MB_ICONWARNING);
  return false;
}

void MainWindow::StartBatch(frontend::Request request, std::vector<PathItem> items,
                            const std::wstring& prompt) {
  auto batch = std::make_unique<Batch>();
  batch->request = request;
  batch->items = std::move(items);
  const frontend::CodesNeeded codes = frontend::CodesOf(request);
  // No code is asked for requests that could not go anywhere.
  if (codes != frontend::CodesNeeded::kNone && frontend::ProbeDriver().absent) {
    ShowBanner(true);
    MessageBoxW(window_, L"Nothing was sent: the driver does not answer.", kTitle,
                MB_OK | MB_ICONWARNING);
    return;
  }
  if (codes != frontend::CodesNeeded::kNone && !AskCodes(window_, codes, prompt, &batch->codes)) {
    return;
  }
  ListView_DeleteAllItems(results_);
  if (!worker_.Start(window_, *setup_.api, std::move(batch))) {
    MessageBoxW(window_, L"The change cannot be started: no thread for it.", kTitle,
                MB_OK | MB_ICONERROR);
    return;
  }
  SendMessageW(progress_, PBM_SETRANGE32, 0, static_cast<LPARAM>(worker_.batch().items.size()));
  SendMessageW(progress_, PBM_SETPOS, 0, 0);
  ShowProgress(true);
  BatchProgress(static_cast<size_t>(-1));
}

void MainWindow::BatchProgress(size_t index) {
  const size_t total = worker_.batch().items.size();
  if (index != static_cast<size_t>(-1)) {
    const frontend::ItemResult result = worker_.ResultAt(index);
    AddResult(FromCodePage(result.item->encoded), FromUtf8(result.sent.outcome.shown));
  }
  const size_t done = worker_.Done();
  SendMessageW(progress_, PBM_SETPOS, done, 0);
  const std::string left =
      frontend::FormatDuration(frontend::EstimateLeft(done, total, worker_.Elapsed()));
  const std::wstring text = std::to_wstring(done) + L" of " + std::to_wstring(total) +
                            L" done, about " + FromUtf8(left) + L" left";
  SetWindowTextW(progressText_, text.c_str());
}

void MainWindow::BatchDone() {
  const frontend::BatchResult result = worker_.Finish();
  const std::vector<PathItem>& items = worker_.batch().items;
  const wchar_t* why = result.stop == frontend::Stop::kInterrupted
                           ? L"not sent: cancelled"
                           : L"not sent: the driver stopped answering";
  for (size_t index = result.results.size(); index < items.size(); ++index) {
    AddResult(FromCodePage(items[index].encoded), why);
  }
  ShowProgress(false);
  if (closeWhenDone_) {
    DestroyWindow(window_);
    return;
  }
  ReadPage();
}

void MainWindow::AddResult(const std::wstring& path, const std::wstring& result) {
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = ListView_GetItemCount(results_);
  item.pszText = const_cast<wchar_t*>(path.c_str());
  const int row = ListView_InsertItem(results_, &item);
  ListView_SetItemText(results_, row, 1, const_cast<wchar_t*>(result.c_str()));
  ListView_EnsureVisible(results_, row, FALSE);
}

void MainWindow::ShowProgress(bool busy) {
  for (HWND control : {progress_, progressText_, cancel_}) {
    ShowWindow(control, busy ? SW_SHOW : SW_HIDE);
  }
  EnableWindow(cancel_, busy);
  UpdateCommands();
  Layout();
}

}  // namespace kelvane::admin
