// kelvane-admin's window in the test's own process, driven by messages and
// read back through its controls, the way Wine's own tests drive common
// controls. Dialogs that the window opens (the code dialogs, confirmations,
// messages) are answered in turn by a script, as each becomes active.
#ifndef KELVANE_TESTS_ADMIN_WINDOW_DRIVER_H
#define KELVANE_TESTS_ADMIN_WINDOW_DRIVER_H

#include <windows.h>

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tools/admin/admin_window.h"

namespace kelvane::admin::testing {

// The text of a window or a control.
std::wstring TextOf(HWND window);

// Answers one dialog: reads it, fills it in, presses a button.
using DialogAnswer = std::function<void(HWND dialog)>;

// The answers, in the order the dialogs come; a dialog that comes when
// none is left is cancelled and counted.
class DialogScript {
 public:
  DialogScript();
  ~DialogScript();
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  void Then(DialogAnswer answer) { answers_.push_back(std::move(answer)); }
  size_t Left() const { return answers_.size(); }
  int Unexpected() const { return unexpected_; }
  // Code dialogs that still held a code in a field when they went.
  int CodesLeft() const { return codesLeft_; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
  HHOOK hook_;
  std::deque<DialogAnswer> answers_;
  std::set<HWND> seen_;  // dialogs answered already
  int unexpected_ = 0;
  int codesLeft_ = 0;
};

// Answers: the code dialog's fields (empty ones left alone) and OK; a
// message box's button, its text kept in `text` when given.
DialogAnswer TypeCodes(const std::wstring& current, const std::wstring& fresh,
                       const std::wstring& again);
DialogAnswer Press(int button, std::wstring* text = nullptr);

class WindowDriver {
 public:
  // Creates the window on `api`; Add's picker gives `picked`.
  explicit WindowDriver(const frontend::Api& api);
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  HWND window() const { return window_; }
  HWND Control(int id) const { return GetDlgItem(window_, id); }
  bool Visible(int id) const { return IsWindowVisible(Control(id)) != FALSE; }
  std::wstring Text(int id) const;
  std::wstring Status() const;
  // The texts of a list view's column, row by row.
  std::vector<std::wstring> Column(int id, int column) const;

  // What the next Add picks.
  void WillPick(std::vector<std::wstring> paths) { picked_ = std::move(paths); }
  // Sends a command, as a button, a menu or an accelerator does.
  void Command(int id);
  void Key(int id, WORD key);      // a key pressed in a control, handled by it
  void PostKey(int id, WORD key);  // the same through the loop, its accelerators first
  void ClickColumn(int column);    // on the header of the entries
  void ShowPage(int index);  // and waits for its list
  void Drop(const std::vector<std::wstring>& paths);
  // Selects the rows of the entries that are among `paths`, and only those.
  void Select(const std::vector<std::wstring>& paths);

  // Handles messages until `done` holds; false when it did not within
  // `timeoutMs`.
  bool Until(const std::function<bool()>& done, UINT timeoutMs = 30000);
  // Until a batch that has started is over, and the list read after it.
  bool BatchOver();
  // Until the window's worker is free: no list read and no batch under
  // way, as its Refresh button shows.
  bool Idle(UINT timeoutMs = 30000);
  // Once the window has painted all it had to, its visible controls that
  // do not show on the screen (drawn_controls.h): none when all do.
  std::vector<std::wstring> Undrawn();

 private:
  HWND window_ = nullptr;
  std::vector<std::wstring> picked_;
};

}  // namespace kelvane::admin::testing

#endif  // KELVANE_TESTS_ADMIN_WINDOW_DRIVER_H
