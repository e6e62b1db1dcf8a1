// The main window: its messages, pages and commands in main_window.cpp,
// its controls and layout in main_window_controls.cpp, the changes (add,
// remove, change code) and their batch in main_window_changes.cpp. Its
// parts keep their own state: the driver's banner (driver_banner.h), the
// results and progress below the pages (results_pane.h), and the worker
// thread that makes every call into the library (library_worker.h).
#ifndef KELVANE_ADMIN_MAIN_WINDOW_H
#define KELVANE_ADMIN_MAIN_WINDOW_H

#include <windows.h>

#include <string>
#include <vector>

#include "tools/admin/admin_window.h"
#include "tools/admin/driver_banner.h"
#include "tools/admin/entry_view.h"
#include "tools/admin/gdi_resources.h"
#include "tools/admin/library_worker.h"
#include "tools/admin/pages.h"
#include "tools/admin/results_pane.h"
#include "tools/admin/window_parts.h"

namespace kelvane::admin {

class MainWindow {
 public:
  MainWindow(HINSTANCE instance, const WindowSetup& setup);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HACCEL accelerators() const { return accelerators_.get(); }

 private:
  // Hands each message to the one member that handles it.
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  bool Created(HWND window);
  void DpiChanged(UINT dpi, const RECT& suggested);
  void CommandMessage(WORD id, WORD notification);
  void CloseRequested();
  void OnCommand(int id);
  LRESULT Notify(const NMHDR& header);

  // main_window_controls.cpp
  HWND Child(const wchar_t* kind, const wchar_t* text, DWORD style, int id,
             DWORD extendedStyle = 0);
  bool CreateControls();
  void ApplyDpi(UINT dpi);
  void Layout();
  // The banner, the filter row and the entries inside the page's frame.
  void LayoutPage(const RECT& page);
  int Scale(int pixels) const { return Scaled(pixels, dpi_); }

  // main_window.cpp
  const Page& page() const { return PageAt(page_); }
  PageEntries& entries() { return entries_[page_]; }
  void ShowPage(size_t index);
  void ReadPage();
  void ListRead();
  void ShowList(frontend::Listing listing);
  void ShowEntries();
  void UpdateCommands();
  void ShowContextMenu(LPARAM position);
  // Shows the banner when the driver is down, and lays the window out
  // again when that changed it.
  void ShowBanner(bool driverDown);

  // main_window_changes.cpp
  void Add(Picker kind);
  void AddPaths(const Paths& paths);
  std::vector<frontend::PathItem> SelectedItems(Paths* shown);
  void RemoveSelected();
  void ChangeCodeOfSelected();
  bool Prepare(const Paths& paths, std::vector<frontend::PathItem>* items);
  // Asks the codes of the page's `action` for the paths `shown`, then
  // starts the batch.
  void StartBatch(frontend::Action action, std::vector<frontend::PathItem> items,
                  const Paths& shown);
  void BatchProgress(size_t index);
  void BatchDone();
  void ShowProgress(bool busy);

  HINSTANCE instance_;
  WindowSetup setup_;
  HWND window_ = nullptr;
  HWND pages_ = nullptr;
  HWND filterLabel_ = nullptr, filter_ = nullptr, entryView_ = nullptr;
  HWND add_ = nullptr, addFolders_ = nullptr, remove_ = nullptr, changeCode_ = nullptr;
  HWND refresh_ = nullptr, status_ = nullptr;
  DriverBanner banner_;
  ResultsPane results_;
  UniqueAcceleratorTable accelerators_;
  UniqueFont font_;
  UINT dpi_ = 96;

  size_t page_ = 0;
  size_t readPage_ = 0;  // the page whose list is read, or was last
  PageEntries entries_[kPageCount];

  LibraryWorker worker_;
  bool closeWhenDone_ = false;
};

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_MAIN_WINDOW_H
