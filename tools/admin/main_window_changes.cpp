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
#include "tools/kelvanectl/progress.h"

namespace kelvane_admin {
namespace {

using kelvanectl::Command;
using kelvanectl::PathCheck;
using kelvanectl::PathItem;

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
  const Command& command = *page().add;
  StartBatch(command, std::move(items),
             std::wstring(L"The new authorization code for these ") + page().entries + L":" +
                 PathLines(paths));
}

void MainWindow::RemoveSelected() {
  if (worker_.Busy()) return;
  const Paths paths = SelectedPaths(entryView_, entries());
  if (paths.empty()) return;
  const std::wstring question =
      std::wstring(L"Remove these paths from the ") + page().entries + L"?\n" + PathLines(paths);
  if (MessageBoxW(window_, question.c_str(), kTitle, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) !=
      IDYES) {
    return;
  }
  std::vector<PathItem> items;
  if (!Prepare(paths, &items)) return;
  StartBatch(
      *page().remove, std::move(items),
      std::wstring(L"The authorization code of these ") + page().entries + L":" + PathLines(paths));
}

void MainWindow::ChangeCodeOfSelected() {
  if (worker_.Busy()) return;
  const Paths paths = SelectedPaths(entryView_, entries());
  if (paths.empty()) return;
  std::vector<PathItem> items;
  if (!Prepare(paths, &items)) return;
  StartBatch(*page().rekey, std::move(items),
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

void MainWindow::StartBatch(const Command& command, std::vector<PathItem> items,
                            const std::wstring& prompt) {
  auto batch = std::make_unique<Batch>();
  batch->command = &command;
  batch->items = std::move(items);
  if (command.codes != kelvanectl::CodesNeeded::kNone &&
      !AskCodes(window_, command.codes, prompt, &batch->codes)) {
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
    const kelvanectl::ItemResult result = worker_.ResultAt(index);
    AddResult(Widen(result.item->shown), Widen(result.sent.outcome.message));
  }
  const size_t done = worker_.Done();
  SendMessageW(progress_, PBM_SETPOS, done, 0);
  const std::string left =
      kelvanectl::FormatDuration(kelvanectl::EstimateLeft(done, total, worker_.Elapsed()));
  const std::wstring text = std::to_wstring(done) + L" of " + std::to_wstring(total) +
                            L" done, about " + Widen(left) + L" left";
  SetWindowTextW(progressText_, text.c_str());
}

void MainWindow::BatchDone() {
  const kelvanectl::BatchResult result = worker_.Finish();
  const std::vector<PathItem>& items = worker_.batch().items;
  const wchar_t* why = result.stop == kelvanectl::Stop::kInterrupted
                           ? L"not sent: cancelled"
                           : L"not sent: the driver stopped answering";
  for (size_t index = result.results.size(); index < items.size(); ++index) {
    AddResult(Widen(items[index].shown), why);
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

}  // namespace kelvane_admin
