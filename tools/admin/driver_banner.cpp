#include "tools/admin/driver_banner.h"

#include <commctrl.h>

#include "tools/admin/driver_service.h"
#include "tools/admin/message_box.h"
#include "tools/admin/resource.h"
#include "tools/admin/text.h"
#include "tools/admin/window_parts.h"
#include "tools/frontend/driver_probe.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

using frontend::Tr;

constexpr COLORREF kBannerColour = RGB(255, 236, 160);
constexpr int kServiceButtonWidth = kButtonWidth + 40;  // "Start the driver" is longer
constexpr UINT_PTR kServiceTimer = 1;
constexpr UINT kServicePollMs = 200;
constexpr int kServiceTicks = 50;  // how long a start is watched: 10 s

}  // namespace

bool DriverBanner::Create(HWND window) {
  window_ = window;
  brush_.reset(CreateSolidBrush(kBannerColour));
  banner_ = CreateChild(window, WC_STATICW, L"", SS_LEFT | SS_CENTERIMAGE, IDC_BANNER);
  startService_ = CreateChild(window, WC_BUTTONW, Translated(N_("&Start the service")).c_str(),
                              WS_TABSTOP, IDC_START_SERVICE);
  if (!brush_.valid() || banner_ == nullptr || startService_ == nullptr) return false;
  Show(false);
  return true;
}

bool DriverBanner::Show(bool driverDown) {
  const bool changed = driverDown != driverDown_;
  driverDown_ = driverDown;
  if (driverDown) {
    const frontend::DriverProbe probe = frontend::ProbeDriver();
    const std::wstring text = FromUtf8(frontend::Format(
        // TRANSLATORS: the banner over the list: where the driver was looked for ("the
        // Kelvane service"), and what was found there.
        Tr("The driver does not answer; %s: %s."), probe.place.c_str(), probe.finding.c_str()));
    SetWindowTextW(banner_, (L"  " + text).c_str());
    const bool startable = probe.absent && ticks_ == 0;
    ShowWindow(startService_, startable ? SW_SHOW : SW_HIDE);
  } else {
    ShowWindow(startService_, SW_HIDE);
  }
  ShowWindow(banner_, driverDown ? SW_SHOW : SW_HIDE);
  return changed;
}

bool DriverBanner::StartService() {
  const DWORD error = StartDriverService();
  if (error == ERROR_ACCESS_DENIED) {
    ShowMessage(window_, N_("Starting the Kelvane service needs an administrator."),
                MB_OK | MB_ICONWARNING);
    return false;
  }
  if (error != ERROR_SUCCESS && error != ERROR_SERVICE_ALREADY_RUNNING) {
    ShowMessage(window_,
                FromUtf8(frontend::Format(
                    Tr("The Kelvane service cannot be started (Windows error %lu)."), error)),
                MB_OK | MB_ICONERROR);
    return false;
  }
  ticks_ = kServiceTicks;
  SetTimer(window_, kServiceTimer, kServicePollMs, nullptr);
  return Show(true);
}

// Watches a start: the page is read until the driver answers, for a while.
// Each read ends on the worker; the next tick sees what it found.
bool DriverBanner::Tick() {
  if (!driverDown_ || --ticks_ <= 0) {
    ticks_ = 0;
    KillTimer(window_, kServiceTimer);
  }
  return driverDown_;
}

HBRUSH DriverBanner::Colours(HWND control, HDC context) const {
  if (control != banner_) return nullptr;
  SetBkColor(context, kBannerColour);
  return brush_.get();
}

int DriverBanner::Layout(const RECT& page, UINT dpi) const {
  if (!Shown(banner_)) return page.top;
  const int row = Scaled(kRow, dpi);
  const int button = Scaled(kServiceButtonWidth, dpi);
  MoveWindow(banner_, page.left, page.top, page.right - page.left - button - Scaled(kMargin, dpi),
             row, TRUE);
  MoveWindow(startService_, page.right - button, page.top, button, row, TRUE);
  return page.top + row + Scaled(kMargin, dpi);
}

}  // namespace kelvane::admin
