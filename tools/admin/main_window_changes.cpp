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
#include "tools/admin/message_box.h"
#include "tools/admin/text.h"
#include "tools/frontend/code_page.h"
#include "tools/frontend/driver_probe.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

using frontend::Action;
using frontend::Format;
using frontend::PathCheck;
using frontend::PathItem;
using frontend::Tr;
using frontend::TrPlural;

// Paths named in a message box before the rest are counted.
constexpr size_t kPathsNamed = 12;

// The paths one per line, the first few of many.
std::wstring PathLines(const Paths& paths) {
  std::wstring lines;
  for (size_t index = 0; index < paths.size() && index < kPathsNamed; ++index) {
    lines += L"\n" + paths[index];
  }
  if (paths.size() > kPathsNamed) {
    const size_t more = paths.size() - kPathsNamed;
    // TRANSLATORS: after the paths a message names, how many more there are.
    lines += L"\n" + FromUtf8(Format(TrPlural("... and %zu more", "... and %zu more", more), more));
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
  StartBatch(Action::kAdd, std::move(items), paths);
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
  const auto& asked = page().removeQuestion;
  const std::wstring question =
      FromUtf8(frontend::TrPlural(asked.one, asked.many, paths.size())) + L"\n" + PathLines(paths);
  if (ShowMessage(window_, question, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) return;
  StartBatch(Action::kRemove, std::move(items), paths);
}

void MainWindow::ChangeCodeOfSelected() {
  if (worker_.Busy()) return;
  Paths paths;
  std::vector<PathItem> items = SelectedItems(&paths);
  if (items.empty()) return;
  StartBatch(Action::kRekey, std::move(items), paths);
}

// Converts every path into the code page. When one cannot be sent, says
// which and why, shows them among the results, and sends nothing.
bool MainWindow::Prepare(const Paths& paths, std::vector<PathItem>* items) {
  Paths refused;
  std::vector<std::string> reasons;
  for (const std::wstring& path : paths) {
    PathItem item;
    const PathCheck check = EncodePath(path, &item);
    if (check == PathCheck::kFits) {
      items->push_back(std::move(item));
    } else {
      refused.push_back(path);
      reasons.push_back(frontend::DescribePathCheck(check, item));
    }
  }
  if (refused.empty()) return true;
  items->clear();
  results_.Clear();
  Paths lines;
  for (size_t index = 0; index < refused.size(); ++index) {
    // TRANSLATORS: a path's result: why it was not sent, as the end of a sentence about
    // it ("holds a NUL byte").
    results_.Add(refused[index], FromUtf8(Format(Tr("not sent: it %s"), reasons[index].c_str())));
    // The path, then why: the reason is worded to follow it.
    lines.push_back(refused[index] + L" " + FromUtf8(reasons[index]));
  }
  ShowMessage(window_,
              Translated(N_("Nothing was sent: these paths cannot be given to the driver.")) +
                  PathLines(lines),
              MB_OK | MB_ICONWARNING);
  return false;
}

void MainWindow::StartBatch(Action action, std::vector<PathItem> items, const Paths& shown) {
  const frontend::Request request = RequestOf(page(), action);
  auto batch = std::make_unique<Batch>();
  batch->request = request;
  batch->items = std::move(items);
  const frontend::CodesNeeded codes = frontend::CodesOf(request);
  // No code is asked for requests that could not go anywhere.
  if (codes != frontend::CodesNeeded::kNone && frontend::ProbeDriver().absent) {
    ShowBanner(true);
    ShowMessage(window_, N_("Nothing was sent: the driver does not answer."),
                MB_OK | MB_ICONWARNING);
    return;
  }
  if (codes != frontend::CodesNeeded::kNone &&
      !AskCodes(window_, codes, Translated(CodePromptOf(page(), action)) + PathLines(shown),
                &batch->codes)) {
    return;
  }
  results_.Clear();
  if (!worker_.StartBatch(window_, *setup_.api, std::move(batch))) {
    ShowMessage(window_, N_("The change cannot be started: no thread for it."),
                MB_OK | MB_ICONERROR);
    return;
  }
  results_.StartProgress(worker_.batch().items.size());
  ShowProgress(true);
  BatchProgress(static_cast<size_t>(-1));
}

void MainWindow::BatchProgress(size_t index) {
  if (index != static_cast<size_t>(-1)) {
    const frontend::ItemResult result = worker_.ResultAt(index);
    results_.Add(FromCodePage(result.item->encoded), FromUtf8(result.sent.outcome.shown));
  }
  results_.Progress(worker_.Done(), worker_.batch().items.size(), worker_.Elapsed());
}

void MainWindow::BatchDone() {
  const frontend::BatchResult result = worker_.FinishBatch();
  const std::vector<PathItem>& items = worker_.batch().items;
  const std::wstring why = Translated(result.stop == frontend::Stop::kInterrupted
                                          ? N_("not sent: cancelled")
                                          : N_("not sent: the driver stopped answering"));
  for (size_t index = result.results.size(); index < items.size(); ++index) {
    results_.Add(FromCodePage(items[index].encoded), why);
  }
  ShowProgress(false);
  if (closeWhenDone_) {
    DestroyWindow(window_);
    return;
  }
  ReadPage();
}

void MainWindow::ShowProgress(bool busy) {
  results_.ShowProgress(busy);
  UpdateCommands();
  Layout();
}

}  // namespace kelvane::admin
