// The main window's state and its handlers: messages, pages and commands
// in main_window.cpp, controls and layout in main_window_controls.cpp, the
// changes (add, remove, change code) and their batch in
// main_window_changes.cpp, the driver's banner in main_window_banner.cpp.
#ifndef KELVANE_ADMIN_MAIN_WINDOW_H
#define KELVANE_ADMIN_MAIN_WINDOW_H

#include <windows.h>

#include <string>
#include <vector>

#include "tools/admin/admin_window.h"
#include "tools/admin/batch_worker.h"
#include "tools/admin/entry_view.h"
#include "tools/admin/gdi_resources.h"
#include "tools/admin/pages.h"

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
  // The banner's colours; null for any other static control.
  HBRUSH StaticColours(HWND control, HDC context);
  void CloseRequested();
  void OnCommand(int id);
  LRESULT Notify(const NMHDR& header);

  // main_window_controls.cpp
  HWND Child(const wchar_t* kind, const wchar_t* text, DWORD style, int id,
             DWORD extendedStyle = 0);
  bool CreateControls();
  void ApplyDpi(UINT dpi);
  void Layout();
  // The progress row and the results pane, upwards from `bottom`; gives
  // the bottom left for the pages.
  int LayoutBelowPages(int left, int width, int bottom);
  // The banner, the filter row and the entries inside the page's frame.
  void LayoutPage(const RECT& page);
  int Scale(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), 96); }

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

  // main_window_banner.cpp
  void ShowBanner(bool driverDown);
  void StartService();
  void ServiceTick();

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
  void AddResult(const std::wstring& path, const std::wstring& result);
  void ShowProgress(bool busy);

  HINSTANCE instance_;
  WindowSetup setup_;
  HWND window_ = nullptr;
  HWND pages_ = nullptr, banner_ = nullptr, startService_ = nullptr;
  HWND filterLabel_ = nullptr, filter_ = nullptr, entryView_ = nullptr;
  HWND add_ = nullptr, addFolders_ = nullptr, remove_ = nullptr, changeCode_ = nullptr;
  HWND refresh_ = nullptr, resultsLabel_ = nullptr, results_ = nullptr;
  HWND progress_ = nullptr, progressText_ = nullptr, cancel_ = nullptr, status_ = nullptr;
  UniqueAcceleratorTable accelerators_;
  UniqueFont font_;
  UniqueBrush bannerBrush_;
  UINT dpi_ = 96;

  size_t page_ = 0;
  size_t readPage_ = 0;  // the page whose list is read, or was last
  PageEntries entries_[kPageCount];
  bool driverDown_ = false;
  int serviceTicks_ = 0;  // left while the service is being started

  BatchWorker worker_;
  bool closeWhenDone_ = false;
};

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_MAIN_WINDOW_H
