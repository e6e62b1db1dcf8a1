// The banner shown when the driver does not answer: the state of the
// Kelvane service, and a button that starts it.
#include "tools/admin/driver_service.h"
#include "tools/admin/main_window.h"
#include "tools/admin/message_box.h"
#include "tools/admin/text.h"
#include "tools/frontend/driver_probe.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

using frontend::Tr;

constexpr UINT_PTR kServiceTimer = 1;
constexpr UINT kServicePollMs = 200;
constexpr int kServiceTicks = 50;  // how long a start is watched: 10 s

}  // namespace

void MainWindow::ShowBanner(bool driverDown) {
  const bool changed = driverDown != driverDown_;
  driverDown_ = driverDown;
  if (driverDown) {
    const frontend::DriverProbe probe = frontend::ProbeDriver();
    const std::wstring text = FromUtf8(frontend::Format(
        // TRANSLATORS: the banner over the list: where the driver was looked for ("the
        // Kelvane service"), and what was found there.
        Tr("The driver does not answer; %s: %s."), probe.place.c_str(), probe.finding.c_str()));
    SetWindowTextW(banner_, (L"  " + text).c_str());
    const bool startable = probe.absent && serviceTicks_ == 0;
    ShowWindow(startService_, startable ? SW_SHOW : SW_HIDE);
  } else {
    ShowWindow(startService_, SW_HIDE);
  }
  ShowWindow(banner_, driverDown ? SW_SHOW : SW_HIDE);
  if (changed) Layout();
}

void MainWindow::StartService() {
  const DWORD error = StartDriverService();
  if (error == ERROR_ACCESS_DENIED) {
    ShowMessage(window_, N_("Starting the Kelvane service needs an administrator."),
                MB_OK | MB_ICONWARNING);
    return;
  }
  if (error != ERROR_SUCCESS && error != ERROR_SERVICE_ALREADY_RUNNING) {
    ShowMessage(window_,
                FromUtf8(frontend::Format(
                    Tr("The Kelvane service cannot be started (Windows error %lu)."), error)),
                MB_OK | MB_ICONERROR);
    return;
  }
  serviceTicks_ = kServiceTicks;
  SetTimer(window_, kServiceTimer, kServicePollMs, nullptr);
  ShowBanner(true);
}

// Watches a start: reads the page until the driver answers, for a while.
// Each read ends on the worker; the next tick sees what it found.
void MainWindow::ServiceTick() {
  if (worker_.Busy()) return;
  if (!driverDown_ || --serviceTicks_ <= 0) {
    serviceTicks_ = 0;
    KillTimer(window_, kServiceTimer);
  }
  if (driverDown_) ReadPage();
}

}  // namespace kelvane::admin
