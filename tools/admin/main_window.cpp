#include "tools/admin/main_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <new>

#include "tools/admin/message_box.h"
#include "tools/admin/resource.h"
#include "tools/admin/text.h"
#include "tools/frontend/listing.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

using frontend::Format;
using frontend::Tr;
using frontend::TrPlural;

constexpr wchar_t kWindowClass[] = L"KelvaneAdminWindow";
// The smallest window that shows every control, at 96 dpi.
constexpr int kMinimumWidth = 640;
constexpr int kMinimumHeight = 420;
// What CreateWindowExW hands to the window procedure.
struct Creation {
  MainWindow* self;
  bool attached;  // the window took `self`, and releases it when destroyed
};

}  // namespace

MainWindow::MainWindow(HINSTANCE instance, const WindowSetup& setup)
    : instance_(instance), setup_(setup) {}

MainWindow::~MainWindow() = default;

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* creation =
        static_cast<Creation*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->self));
    creation->self->window_ = window;
    creation->attached = true;
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete self;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // No exception may leave through the system's frames.
  try {
    return self->Handle(message, wParam, lParam);
  } catch (...) {
    ShowMessage(window, N_("Out of memory: the last action was not completed."),
                MB_OK | MB_ICONERROR);
    return 0;
  }
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return Created(window_) ? 0 : -1;
    case WM_SIZE:
      Layout();
      return 0;
    case WM_GETMINMAXINFO:
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {Scale(kMinimumWidth),
                                                               Scale(kMinimumHeight)};
      return 0;
    case WM_DPICHANGED:
      DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_COMMAND:
      CommandMessage(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY:
      return Notify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wParam) == entryView_) ShowContextMenu(lParam);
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
      BatchProgress(static_cast<size_t>(wParam));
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

void MainWindow::DpiChanged(UINT dpi, const RECT& suggested) {
  ApplyDpi(dpi);
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::CommandMessage(WORD id, WORD notification) {
  if (id == IDC_FILTER && notification == EN_CHANGE) {
    ShowEntries();
  } else {
    OnCommand(id);
  }
}

void MainWindow::CloseRequested() {
  if (worker_.Busy()) {  // closes once the request under way is through
    closeWhenDone_ = true;
    worker_.Cancel();
    return;
  }
  DestroyWindow(window_);
}

bool MainWindow::Created(HWND window) {
  window_ = window;
  SetWindowTextW(window_, ProgramTitle().c_str());
  accelerators_.reset(LoadAcceleratorsW(instance_, MAKEINTRESOURCEW(IDR_ACCELERATORS)));
  if (!accelerators_.valid() || !CreateControls()) return false;
  ApplyDpi(GetDpiForWindow(window_));
  DragAcceptFiles(window_, TRUE);
  ShowPage(0);
  return true;
}

void MainWindow::OnCommand(int id) {
  switch (id) {
    case IDC_ADD:
      Add(page().picker);
      break;
    case IDC_ADD_FOLDERS:
      if (page().foldersToo) Add(Picker::kFolders);
      break;
    case IDC_REMOVE:
      RemoveSelected();
      break;
    case IDC_CHANGE_CODE:
      if (page().rekeys) ChangeCodeOfSelected();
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
    case ID_PREVIOUS_PAGE: {
      const size_t next = (page_ + (id == ID_NEXT_PAGE ? 1 : kPageCount - 1)) % kPageCount;
      TabCtrl_SetCurSel(pages_, static_cast<int>(next));
      ShowPage(next);
      break;
    }
    case ID_FIND:
      SetFocus(filter_);
      SendMessageW(filter_, EM_SETSEL, 0, -1);
      break;
    case ID_SELECT_ALL:
      ListView_SetItemState(entryView_, -1, LVIS_SELECTED, LVIS_SELECTED);
      break;
  }
}

LRESULT MainWindow::Notify(const NMHDR& header) {
  if (header.idFrom == IDC_PAGES && header.code == TCN_SELCHANGE) {
    ShowPage(static_cast<size_t>(TabCtrl_GetCurSel(pages_)));
  } else if (header.idFrom == IDC_ENTRIES && header.code == LVN_KEYDOWN) {
    const WORD key = reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey;
    if (key == VK_DELETE) OnCommand(IDC_REMOVE);
    if (key == 'A' && GetKeyState(VK_CONTROL) < 0) OnCommand(ID_SELECT_ALL);
  } else if (header.idFrom == IDC_ENTRIES && header.code == LVN_ITEMCHANGED) {
    UpdateCommands();
  } else if (header.idFrom == IDC_ENTRIES && header.code == LVN_COLUMNCLICK) {
    const int column = reinterpret_cast<const NMLISTVIEW&>(header).iSubItem;
    PageEntries& shown = entries();
    shown.descending = shown.sortColumn == column && !shown.descending;
    shown.sortColumn = column;
    ShowEntries();
  }
  return 0;
}

void MainWindow::ShowPage(size_t index) {
  page_ = index;
  ShowWindow(addFolders_, page().foldersToo ? SW_SHOW : SW_HIDE);
  ShowWindow(changeCode_, page().rekeys ? SW_SHOW : SW_HIDE);
  if (worker_.Busy()) {
    ShowEntries();  // as last read; read again after the batch
  } else {
    ReadPage();
  }
  Layout();
}

// The list is read on the worker; ListRead shows it.
void MainWindow::ReadPage() {
  if (worker_.Busy()) return;  // read once the worker is free
  readPage_ = page_;
  if (!worker_.StartRead(window_, *setup_.api, page().list)) {
    ShowList(frontend::Listing());
    return;
  }
  UpdateCommands();
  const std::wstring reading = Translated(N_("Reading the list..."));
  SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(reading.c_str()));
}

void MainWindow::ListRead() {
  ShowList(worker_.FinishRead());
  if (closeWhenDone_) {
    DestroyWindow(window_);
  } else if (readPage_ != page_) {  // another page was chosen meanwhile
    ReadPage();
  }
}

void MainWindow::ShowList(frontend::Listing listing) {
  PageEntries& read = entries_[readPage_];
  read.answered = listing.answered;
  read.paths.clear();
  for (const std::string& entry : listing.entries) read.paths.push_back(FromCodePage(entry));
  read.encoded = std::move(listing.entries);
  ShowBanner(!read.answered);
  ShowEntries();
}

void MainWindow::ShowBanner(bool driverDown) {
  if (banner_.Show(driverDown)) Layout();
}

void MainWindow::ShowEntries() {
  const PageEntries& shown = entries();
  const int length = GetWindowTextLengthW(filter_);
  std::wstring filter(static_cast<size_t>(length) + 1, L'\0');
  filter.resize(static_cast<size_t>(GetWindowTextW(filter_, filter.data(), length + 1)));
  FillEntryView(entryView_, shown, filter);

  const size_t visible = static_cast<size_t>(ListView_GetItemCount(entryView_));
  const size_t total = shown.paths.size();
  const char* title = Tr(page().title);
  std::wstring status;
  if (!shown.answered) {
    status = Translated(N_("The list could not be read."));
  } else if (visible == total) {
    // TRANSLATORS: the status bar: a page's title, and how many entries its list holds.
    status = FromUtf8(Format(TrPlural("%s: %zu", "%s: %zu", total), title, total));
  } else {
    // TRANSLATORS: the status bar: a page's title, the entries the filter lets through, and
    // how many the list holds.
    status = FromUtf8(Format(TrPlural("%s: %zu of %zu shown", "%s: %zu of %zu shown", total), title,
                             visible, total));
  }
  SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(status.c_str()));
  UpdateCommands();
}

void MainWindow::UpdateCommands() {
  const bool idle = !worker_.Busy();
  const bool selected = ListView_GetSelectedCount(entryView_) > 0;
  EnableWindow(add_, idle);
  EnableWindow(addFolders_, idle);
  EnableWindow(remove_, idle && selected);
  EnableWindow(changeCode_, idle && selected);
  EnableWindow(refresh_, idle);
}

void MainWindow::ShowContextMenu(LPARAM position) {
  POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  if (position == -1) {  // from the keyboard: at the focused row
    RECT row{};
    const int focused = ListView_GetNextItem(entryView_, -1, LVNI_FOCUSED);
    if (focused < 0 || !ListView_GetItemRect(entryView_, focused, &row, LVIR_LABEL)) {
      GetClientRect(entryView_, &row);
    }
    at = {row.left, row.bottom};
    ClientToScreen(entryView_, &at);
  }
  const UniqueMenu menu(LoadMenuW(instance_, MAKEINTRESOURCEW(IDR_ENTRY_MENU)));
  if (!menu.valid()) return;
  HMENU popup = GetSubMenu(menu.get(), 0);
  const bool idle = !worker_.Busy();
  const bool selected = ListView_GetSelectedCount(entryView_) > 0;
  EnableMenuItem(popup, IDC_REMOVE, idle && selected ? MF_ENABLED : MF_GRAYED);
  if (!page().rekeys) DeleteMenu(popup, IDC_CHANGE_CODE, MF_BYCOMMAND);
  EnableMenuItem(popup, IDC_CHANGE_CODE, idle && selected ? MF_ENABLED : MF_GRAYED);
  if (!page().foldersToo) DeleteMenu(popup, IDC_ADD_FOLDERS, MF_BYCOMMAND);
  EnableMenuItem(popup, IDC_ADD, idle ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(popup, IDC_REFRESH, idle ? MF_ENABLED : MF_GRAYED);
  const int chosen =
      TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
  if (chosen != 0) OnCommand(chosen);
}

HWND CreateAdminWindow(HINSTANCE instance, const WindowSetup& setup, int show) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = MainWindow::WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return nullptr;
  }
  Creation creation{new (std::nothrow) MainWindow(instance, setup), false};
  if (creation.self == nullptr) return nullptr;
  HWND window = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, kWindowClass, L"",
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                                880, 600, nullptr, nullptr, instance, &creation);
  if (window == nullptr) {
    if (!creation.attached) delete creation.self;
    return nullptr;
  }
  ShowWindow(window, show);
  UpdateWindow(window);
  return window;
}

bool TranslateAdminMessage(HWND window, MSG* message) {
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return false;
  return TranslateAcceleratorW(window, self->accelerators(), message) ||
         IsDialogMessageW(window, message);
}

}  // namespace kelvane::admin
