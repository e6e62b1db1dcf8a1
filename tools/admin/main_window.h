// The main window: the frame that owns the parts and wires them to its
// messages, commands and layout. From the top: the page tabs
// (page_tabs.h) around the driver's banner (driver_banner.h), the filter
// row and the page's entries (entry_pane.h) with their commands
// (page_commands.h); below the tabs the results of the last change
// (results_pane.h), and the status bar. Every call into the library runs
// on the worker (library_worker.h): the read of a page's list, and the
// changes, each readied by its action (adding.h, removal.h) and run as a
// batch (change_batch.h).
#ifndef KELVANE_ADMIN_MAIN_WINDOW_H
#define KELVANE_ADMIN_MAIN_WINDOW_H

#include <windows.h>

#include <string>

#include "tools/admin/change_batch.h"
#include "tools/admin/driver_banner.h"
#include "tools/admin/entry_pane.h"
#include "tools/admin/gdi_resources.h"
#include "tools/admin/library_worker.h"
#include "tools/admin/page_commands.h"
#include "tools/admin/page_tabs.h"
#include "tools/admin/pages.h"
#include "tools/admin/results_pane.h"
#include "tools/admin/window_setup.h"

namespace kelvane::admin {

class MainWindow {
 public:
  // The frame of `window`, from its first message on (admin_window.cpp).
  MainWindow(HINSTANCE instance, const WindowSetup& setup, HWND window);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Hands each message to the part, or the member, that handles it.
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  HACCEL accelerators() const { return accelerators_.get(); }

 private:
  bool Created();
  // The parts' controls, in tab order; false when one could not be made.
  bool CreateControls();
  void ApplyDpi(UINT dpi);
  void Layout();
  void OnCommand(int id);
  LRESULT Notify(const NMHDR& header);
  void CloseRequested();

  const Page& page() const { return PageAt(entries_.page()); }
  void ShowPage(size_t index);
  void ShowEntries();
  void ShowStatus(const std::wstring& text);
  void UpdateCommands();
  void ShowContextMenu(LPARAM position);
  // Shows the banner when the driver is down, and lays the window out
  // again when that changed it.
  void ShowBanner(bool driverDown);

  // The shown page's list is read on the worker; ListRead shows it.
  void ReadPage();
  void ListRead();
  void ShowList(frontend::Listing listing);

  // The changes: readied by their action, then run on the worker, after
  // which the page is read again.
  void AddPaths(const Paths& paths);
  void ChangeSelected(frontend::Action action);
  void StartChange(Change change);
  void BatchDone();

  HINSTANCE instance_;
  WindowSetup setup_;
  HWND window_ = nullptr;
  UniqueAcceleratorTable accelerators_;
  UniqueFont font_;
  UINT dpi_ = 96;

  PageTabs tabs_;
  DriverBanner banner_;
  EntryPane entries_;
  PageCommands commands_;
  ResultsPane results_;
  HWND status_ = nullptr;

  LibraryWorker worker_;
  ChangeBatch batch_{worker_, results_};
  size_t readPage_ = 0;  // the page whose list is read, or was last
  bool closeWhenDone_ = false;
};

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_MAIN_WINDOW_H
