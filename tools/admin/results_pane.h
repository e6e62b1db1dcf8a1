// Below the pages: the results of the last change, path by path, and
// while a change runs the progress row with its Cancel button.
#ifndef KELVANE_ADMIN_RESULTS_PANE_H
#define KELVANE_ADMIN_RESULTS_PANE_H

#include <windows.h>

#include <string>

#include "tools/frontend/timing.h"

namespace kelvane::admin {

class ResultsPane {
 public:
  // The caption, the results, the progress row and Cancel, in tab order,
  // the progress row hidden; false when one of them could not be made.
  bool Create(HWND window);
  void ApplyDpi(UINT dpi);

  // Places the pane upwards from `bottom`; the bottom left for the pages.
  int Layout(int left, int width, int bottom, UINT dpi) const;

  void Clear();
  void Add(const std::wstring& path, const std::wstring& result);

  // Shows the progress row, or hides it; the window then lays itself out.
  void ShowProgress(bool busy);
  // A change of `total` paths begins.
  void StartProgress(size_t total);
  void Progress(size_t done, size_t total, frontend::Clock::duration elapsed);
  // Cancel was chosen: it is not offered again.
  void Cancelled();

 private:
  HWND label_ = nullptr, results_ = nullptr;
  HWND progress_ = nullptr, progressText_ = nullptr, cancel_ = nullptr;
};

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_RESULTS_PANE_H
