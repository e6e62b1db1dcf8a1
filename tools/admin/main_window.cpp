#include "tools/admin/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <optional>
#include <utility>

#include "tools/admin/adding.h"
#include "tools/admin/message_box.h"
#include "tools/admin/picker.h"
#include "tools/admin/removal.h"
#include "tools/admin/resource.h"
#include "tools/admin/text.h"
#include "tools/admin/window_parts.h"
#include "tools/frontend/listing.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

// The smallest window that shows every control, at 96 dpi.
constexpr int kMinimumWidth = 640;
constexpr int kMinimumHeight = 420;

}  // namespace

MainWindow::MainWindow(HINSTANCE instance, const WindowSetup& setup, HWND window)
    : instance_(instance), setup_(setup), window_(window) {}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return Created() ? 0 : -1;
    case WM_SIZE:
      Layout();
      return 0;
    case WM_GETMINMAXINFO:
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {Scaled(kMinimumWidth, dpi_),
                                                               Scaled(kMinimumHeight, dpi_)};
      return 0;
    case WM_DPICHANGED: {
      ApplyDpi(HIWORD(wParam));
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_FILTER && HIWORD(wParam) == EN_CHANGE) {
        ShowEntries();
      } else {
        OnCommand(LOWORD(wParam));
      }
      return 0;
    case WM_NOTIFY:
      return Notify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_CONTEXTMENU:
      if (entries_.IsList(reinterpret_cast<HWND>(wParam))) ShowContextMenu(lParam);
      return 0;
    case WM_DROPFILES:
      AddPaths(DroppedPaths(reinterpret_cast<HDROP>(wParam)));
      return 0;
    case WM_CTLCOLORSTATIC:
      if (HBRUSH brush =
              banner_.Colours(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam))) {
        return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case WM_TIMER:
      if (!worker_.Busy() && banner_.Tick()) ReadPage();
      return 0;
    case kBatchProgressMessage:
      batch_.Progress(static_cast<size_t>(wParam));
      return 0;
    case kBatchDoneMessage:
      BatchDone();
      return 0;
    case kListReadMessage:
      ListRead();
      return 0;
    case WM_CLOSE:
      CloseRequested();
      return 0;
    case WM_DESTROY:
      if (setup_.quitWhenClosed) PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

bool MainWindow::Created() {
  SetWindowTextW(window_, ProgramTitle().c_str());
  accelerators_.reset(LoadAcceleratorsW(instance_, MAKEINTRESOURCEW(IDR_ACCELERATORS)));
  if (!accelerators_.valid() || !CreateControls()) return false;
  ApplyDpi(GetDpiForWindow(window_));
  DragAcceptFiles(window_, TRUE);
  ShowPage(0);
  return true;
}

bool MainWindow::CreateControls() {
  if (!tabs_.Create(window_) || !banner_.Create(window_) || !entries_.Create(window_) ||
      !commands_.Create(window_) || !results_.Create(window_)) {
    return false;
  }
  status_ = CreateChild(window_, STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, IDC_STATUS);
  return status_ != nullptr && tabs_.SendToBack();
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
  entries_.ApplyDpi(dpi_);
  results_.ApplyDpi(dpi_);
  Layout();
}

// The tabs frame the page: the banner, the filter row with the commands,
// the entries. The results pane and the progress row stand below them,
// the status bar at the bottom.
void MainWindow::Layout() {
  RECT client;
  GetClientRect(window_, &client);
  SendMessageW(status_, WM_SIZE, 0, 0);
  RECT status;
  GetWindowRect(status_, &status);
  const int margin = Scaled(kMargin, dpi_);
  const int width = client.right - 2 * margin;
  const int bottom =
      results_.Layout(margin, width, client.bottom - (status.bottom - status.top) - margin, dpi_);
  const RECT page = tabs_.Layout({margin, margin, margin + width, bottom}, dpi_);
  const int top = banner_.Layout(page, dpi_);
  entries_.Layout(page, top, dpi_);
  commands_.Layout(page, top, dpi_);
}

void MainWindow::OnCommand(int id) {
  if (!commands_.Offers(id)) return;
  switch (id) {
    case IDC_ADD:
    case IDC_ADD_FOLDERS:
      if (!worker_.Busy()) {
        AddPaths(setup_.pick(window_, id == IDC_ADD ? page().picker : Picker::kFolders));
      }
      break;
    case IDC_REMOVE:
      ChangeSelected(frontend::Action::kRemove);
      break;
    case IDC_CHANGE_CODE:
      ChangeSelected(frontend::Action::kRekey);
      break;
    case IDC_REFRESH:
      if (!worker_.Busy()) ReadPage();
      break;
    case IDC_START_SERVICE:
      if (banner_.StartService()) Layout();
      break;
    case IDC_CANCEL:
    case IDCANCEL:  // Escape
      if (worker_.Busy()) worker_.Cancel();
      results_.Cancelled();
      break;
    case ID_NEXT_PAGE:
    case ID_PREVIOUS_PAGE:
      ShowPage(tabs_.Step(entries_.page(), id == ID_NEXT_PAGE));
      break;
    case ID_FIND:
      entries_.FocusFilter();
      break;
    case ID_SELECT_ALL:
      entries_.SelectAll();
      break;
  }
}

LRESULT MainWindow::Notify(const NMHDR& header) {
  if (header.idFrom == IDC_PAGES && header.code == TCN_SELCHANGE) {
    ShowPage(tabs_.Selected());
  } else if (header.idFrom == IDC_ENTRIES && header.code == LVN_KEYDOWN) {
    const WORD key = reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey;
    if (key == VK_DELETE) OnCommand(IDC_REMOVE);
    if (key == 'A' && GetKeyState(VK_CONTROL) < 0) OnCommand(ID_SELECT_ALL);
  } else if (header.idFrom == IDC_ENTRIES && header.code == LVN_ITEMCHANGED) {
    UpdateCommands();
  } else if (header.idFrom == IDC_ENTRIES && header.code == LVN_COLUMNCLICK) {
    entries_.SortBy(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
    ShowEntries();
  }
  return 0;
}

void MainWindow::CloseRequested() {
  if (worker_.Busy()) {  // closes once the request under way is through
    // ListRead and BatchDone look at this flag and destroy the window when the worker's result has
    // been collected.
    closeWhenDone_ = true;
    worker_.Cancel();
    return;
  }
  DestroyWindow(window_);
}

void MainWindow::ShowPage(size_t index) {
  entries_.SetPage(index);
  commands_.Offer(page());
  if (worker_.Busy()) {
    ShowEntries();  // as last read; read again after the batch
  } else {
    ReadPage();
  }
  Layout();
}

void MainWindow::ShowEntries() {
  ShowStatus(entries_.Show());
  UpdateCommands();
}

void MainWindow::ShowStatus(const std::wstring& text) {
  SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void MainWindow::UpdateCommands() { commands_.Enable(!worker_.Busy(), entries_.AnySelected()); }

void MainWindow::ShowContextMenu(LPARAM position) {
  const int chosen = commands_.ChooseFromMenu(entries_.MenuPlace(position), !worker_.Busy(),
                                              entries_.AnySelected());
  if (chosen != 0) OnCommand(chosen);
}

void MainWindow::ShowBanner(bool driverDown) {
  if (banner_.Show(driverDown)) Layout();
}

void MainWindow::ReadPage() {
  if (worker_.Busy()) return;  // read once the worker is free
  readPage_ = entries_.page();
  if (!worker_.StartRead(window_, *setup_.api, page().list)) {
    ShowList(frontend::Listing());
    return;
  }
  UpdateCommands();
  ShowStatus(Translated(N_("Reading the list...")));
}

void MainWindow::ListRead() {
  ShowList(worker_.FinishRead());
  if (closeWhenDone_) {
    DestroyWindow(window_);
  } else if (readPage_ != entries_.page()) {  // another page was chosen meanwhile
    ReadPage();
  }
}

void MainWindow::ShowList(frontend::Listing listing) {
  ShowBanner(!entries_.Keep(readPage_, std::move(listing)));
  ShowEntries();
}

void MainWindow::AddPaths(const Paths& paths) {
  if (paths.empty() || worker_.Busy()) return;
  if (std::optional<Change> change = Addition(window_, paths, results_)) {
    StartChange(std::move(*change));
  }
}

void MainWindow::ChangeSelected(frontend::Action action) {
  if (worker_.Busy()) return;
  Change change{action, {}, {}};
  change.items = entries_.Selected(&change.shown);
  if (change.items.empty()) return;
  if (action == frontend::Action::kRemove && !ConfirmRemoval(window_, page(), change.shown)) {
    return;
  }
  StartChange(std::move(change));
}

void MainWindow::StartChange(Change change) {
  switch (batch_.Start(window_, *setup_.api, page(), std::move(change))) {
    case BatchStart::kStarted:
      UpdateCommands();
      Layout();
      break;
    case BatchStart::kDriverDown:
      ShowBanner(true);
      ShowMessage(window_, N_("Nothing was sent: the driver does not answer."),
                  MB_OK | MB_ICONWARNING);
      break;
    case BatchStart::kNotStarted:
      break;
  }
}

void MainWindow::BatchDone() {
  batch_.Finish();
  UpdateCommands();
  Layout();
  if (closeWhenDone_) {
    DestroyWindow(window_);
    return;
  }
  ReadPage();
}

}  // namespace kelvane::admin
