// kelvane.sys made to stall, as a driver that stops answering does: Wine's
// device host that runs it is suspended, so that a request sent to the
// device neither reaches the driver nor returns, until it is resumed.
#ifndef KELVANE_TESTS_SUPPORT_STALLED_DRIVER_H
#define KELVANE_TESTS_SUPPORT_STALLED_DRIVER_H

#include <windows.h>

#include "tools/frontend/win32_handles.h"

namespace kelvane::testing {

class StalledDriver {
 public:
  StalledDriver();   // suspends the host
  ~StalledDriver();  // resumes it
  StalledDriver(const StalledDriver&) = delete;
  StalledDriver& operator=(const StalledDriver&) = delete;

  // Whether the host was found and suspended.
  bool held() const { return host_.valid(); }

 private:
  frontend::UniqueHandle host_;
};

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_SUPPORT_STALLED_DRIVER_H
