#include "tests/admin/window_driver.h"

#include <commctrl.h>
#include <shlobj.h>

#include "tests/admin/drawn_controls.h"
#include "tools/admin/resource.h"

namespace kelvane::admin::testing {
namespace {

// The script of the test under way; dialogs are answered on its thread.
DialogScript* current_script = nullptr;

// The static control that holds a message box's text.
constexpr int kMessageBoxText = 0xFFFF;

// Whether a field of a code dialog holds text.
bool HoldsCode(HWND dialog) {
  // Not each dialog has all three fields; one that is absent counts as empty.
  for (int field : {IDC_CODE_CURRENT, IDC_CODE_NEW, IDC_CODE_AGAIN}) {
    HWND edit = GetDlgItem(dialog, field);
    if (edit != nullptr && GetWindowTextLengthW(edit) > 0) return true;
  }
  return false;
}

// Windows gives this class to dialog boxes and message boxes alike, so the script answers both.
bool IsDialog(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return std::wstring(name) == L"#32770";
}

}  // namespace

std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // GetWindowTextW counts the NUL in the size it is given but not in its result: a text of 5 needs
  // room for 6, and the resize then drops the spare.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

DialogScript::DialogScript()
    : hook_(SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId())) {
  // A hook procedure gets no context argument, so the script is passed to it here.
  current_script = this;
}

DialogScript::~DialogScript() {
  UnhookWindowsHookEx(hook_);
  current_script = nullptr;
}

// A dialog is answered when it first becomes active: it becomes active
// again when the focus moves inside it, and after a message box over it.
LRESULT CALLBACK DialogScript::Hook(int code, WPARAM wParam, LPARAM lParam) {
  HWND window = reinterpret_cast<HWND>(wParam);
  DialogScript* script = current_script;
  // The hook runs before the window is destroyed, so the fields can still be read. Forgetting the
  // handle matters too: Windows may reuse it for a later dialog, which must then get an answer of
  // its own.
  if (script != nullptr && code == HCBT_DESTROYWND && script->seen_.erase(window) != 0) {
    script->codesLeft_ += HoldsCode(window) ? 1 : 0;
  }
  if (script != nullptr && code == HCBT_ACTIVATE && IsDialog(window) &&
      script->seen_.insert(window).second) {
    if (script->answers_.empty()) {
      ++script->unexpected_;
      // Posted, not sent: the dialog is still being activated, and its own loop handles the
      // command afterwards.
      PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    } else {
      // Taken off the queue before it runs, so a dialog that opens during this answer gets the
      // next one.
      DialogAnswer answer = std::move(script->answers_.front());
      script->answers_.pop_front();
      answer(window);
    }
  }
  // Passing the call on, and returning what comes back, lets the activation or destruction
  // proceed.
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

DialogAnswer TypeCodes(const std::wstring& current, const std::wstring& fresh,
                       const std::wstring& again) {
  // The strings are captured by copy, because the answer runs long after the caller's arguments
  // may be gone. The pointers below refer to those copies.
  return [=](HWND dialog) {
    const std::pair<int, const std::wstring*> fields[] = {
        {IDC_CODE_CURRENT, &current}, {IDC_CODE_NEW, &fresh}, {IDC_CODE_AGAIN, &again}};
    for (const auto& [id, text] : fields) {
      if (!text->empty()) SetDlgItemTextW(dialog, id, text->c_str());
    }
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  };
}

// Only the pointer `text` is captured, so the string it points to must live until the message box
// has been answered.
DialogAnswer Press(int button, std::wstring* text) {
  return [=](HWND dialog) {
    if (text != nullptr) *text = TextOf(GetDlgItem(dialog, kMessageBoxText));
    PostMessageW(dialog, WM_COMMAND, button, 0);
  };
}

WindowDriver::WindowDriver(const frontend::Api& api) {
  WindowSetup setup{&api};
  // Reads picked_ when the picker is called, so WillPick can change it between two Adds. It holds
  // `this`, so the driver must stay where it is.
  setup.pick = [this](HWND, Picker) { return picked_; };
  setup.quitWhenClosed = false;
  window_ = CreateAdminWindow(GetModuleHandleW(nullptr), setup, SW_SHOW);
  if (window_ != nullptr) Idle();  // the first page's list is read
}

WindowDriver::~WindowDriver() {
  if (window_ == nullptr) return;
  SendMessageW(window_, WM_CLOSE, 0, 0);  // waits out a batch under way
  // Messages are handled until the window is really gone, so that its callback into this driver is
  // not left behind.
  Until([this] { return !IsWindow(window_); });
}

std::wstring WindowDriver::Text(int id) const { return TextOf(Control(id)); }

std::wstring WindowDriver::Status() const {
  wchar_t text[512] = {};
  SendMessageW(Control(IDC_STATUS), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
  return text;
}

std::vector<std::wstring> WindowDriver::Column(int id, int column) const {
  HWND view = Control(id);
  std::vector<std::wstring> texts;
  const int rows = ListView_GetItemCount(view);
  for (int row = 0; row < rows; ++row) {
    wchar_t text[1024] = {};
    ListView_GetItemText(view, row, column, text, 1024);
    texts.emplace_back(text);
  }
  return texts;
}

void WindowDriver::Command(int id) { SendMessageW(window_, WM_COMMAND, id, 0); }

// Sent straight to the control, past the message loop, so accelerators do not see the key.
void WindowDriver::Key(int id, WORD key) {
  SendMessageW(Control(id), WM_KEYDOWN, key, 0);
  SendMessageW(Control(id), WM_KEYUP, key, 0);
}

// The keys are only queued here; they take effect once the caller handles messages, as with Until
// or Idle.
void WindowDriver::PostKey(int id, WORD key) {
  SetFocus(Control(id));
  PostMessageW(Control(id), WM_KEYDOWN, key, 1);
  PostMessageW(Control(id), WM_KEYUP, key, 0xC0000001);
}

void WindowDriver::ClickColumn(int column) {
  NMLISTVIEW click{};
  click.hdr = {Control(IDC_ENTRIES), IDC_ENTRIES, static_cast<UINT>(LVN_COLUMNCLICK)};
  click.iItem = -1;
  click.iSubItem = column;
  SendMessageW(window_, WM_NOTIFY, IDC_ENTRIES, reinterpret_cast<LPARAM>(&click));
}

void WindowDriver::ShowPage(int index) {
  HWND pages = Control(IDC_PAGES);
  TabCtrl_SetCurSel(pages, index);
  // TabCtrl_SetCurSel does not notify the parent, so the notification a click would cause is sent
  // by hand.
  NMHDR change{pages, IDC_PAGES, static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageW(window_, WM_NOTIFY, IDC_PAGES, reinterpret_cast<LPARAM>(&change));
  Idle();
}

// A drop as Explorer makes it: DROPFILES, then the paths, each with its
// NUL, and one NUL more.
void WindowDriver::Drop(const std::vector<std::wstring>& paths) {
  std::wstring list;
  // The paths "a" and "bc" become a, NUL, b, c, NUL, and the last NUL makes six characters. An
  // empty path would end the list early.
  for (const std::wstring& path : paths) list += path + L'\0';
  list += L'\0';
  const size_t size = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, size);
  auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
  // The offset from the start of the block to the paths, which follow the header directly.
  files->pFiles = sizeof(DROPFILES);
  files->fWide = TRUE;
  memcpy(files + 1, list.data(), list.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  // Not freed here: by the convention of WM_DROPFILES, its receiver releases the memory with
  // DragFinish.
  SendMessageW(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

void WindowDriver::Select(const std::vector<std::wstring>& paths) {
  HWND view = Control(IDC_ENTRIES);
  const std::vector<std::wstring> rows = Column(IDC_ENTRIES, 0);
  for (size_t row = 0; row < rows.size(); ++row) {
    bool wanted = false;
    // The match is exact, case included, and a path that is in no row is passed over silently.
    for (const std::wstring& path : paths) wanted = wanted || rows[row] == path;
    ListView_SetItemState(view, static_cast<int>(row), wanted ? LVIS_SELECTED | LVIS_FOCUSED : 0,
                          LVIS_SELECTED | LVIS_FOCUSED);
  }
}

// Tests `done` first, then after each message, so a condition that another thread changes is
// noticed only when a message arrives. The timer belongs to no window; its WM_TIMER wakes
// GetMessageW when nothing else does and ends the wait. WM_QUIT ends it too, with false.
bool WindowDriver::Until(const std::function<bool()>& done, UINT timeoutMs) {
  const UINT_PTR timer = SetTimer(nullptr, 0, timeoutMs, nullptr);
  bool held = done();
  MSG message;
  while (!held && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER && message.hwnd == nullptr && message.wParam == timer) break;
    // The window gets first look at a message while it exists; once it is destroyed, messages are
    // dispatched plainly.
    if (!IsWindow(window_) || !TranslateAdminMessage(window_, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    held = done();
  }
  KillTimer(nullptr, timer);
  return held;
}

std::vector<std::wstring> WindowDriver::Undrawn() {
  if (!Until([this] { return Painted(window_); })) return {L"(the window never finished painting)"};
  return UndrawnControls(window_);
}

bool WindowDriver::BatchOver() {
  // The order matters: the batch must end before waiting for the list read that follows it. Each
  // wait has a time limit of its own.
  return Until([this] { return !Visible(IDC_CANCEL); }) && Idle();
}

bool WindowDriver::Idle(UINT timeoutMs) {
  return Until([this] { return IsWindowEnabled(Control(IDC_REFRESH)) != FALSE; }, timeoutMs);
}

}  // namespace kelvane::admin::testing
