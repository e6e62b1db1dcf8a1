// The banner over the page when the driver does not answer: where the
// driver was looked for and what was found, and a button that starts the
// Kelvane service, whose start the banner then watches.
#ifndef KELVANE_ADMIN_DRIVER_BANNER_H
#define KELVANE_ADMIN_DRIVER_BANNER_H

#include <windows.h>

#include "tools/admin/gdi_resources.h"

namespace kelvane::admin {

class DriverBanner {
 public:
  // The banner and its button, hidden, in tab order; false when one of
  // them could not be made.
  bool Create(HWND window);

  // Shows the banner when the driver is down, else hides it; true when
  // that changed the window's layout.
  bool Show(bool driverDown);
  bool driverDown() const { return driverDown_; }

  // The button: asks the service manager to start the service and starts
  // watching; true when the layout changed.
  bool StartService();
  // A tick of the watch, the window's timer: true when the page is to be
  // read again to see whether the driver answers now.
  bool Tick();

  // The banner's colours; null for any other static control.
  HBRUSH Colours(HWND control, HDC context) const;

  // Places the banner at the top of the page, when shown; the top left for
  // the rest of the page.
  int Layout(const RECT& page, UINT dpi) const;

 private:
  HWND window_ = nullptr, banner_ = nullptr, startService_ = nullptr;
  UniqueBrush brush_;
  bool driverDown_ = false;
  int ticks_ = 0;  // left while the service is being started
};

}  // namespace kelvane::admin

#endif  // KELVANE_ADMIN_DRIVER_BANNER_H
