// The test kit's own exports, beside the library's 13.
#include <cstdio>
#include <random>

#include "base/wipe.h"
#include "kelvane_testkit.h"
#include "testkit/test_driver.h"

namespace {

kelvane::testkit::TestDriver& Driver() { return kelvane::testkit::TestDriver::Instance(); }

// Adds entries to one list until it takes no more: the number added.
template <typename Add>
int FillList(const char* list, Add add) {
  int added = 0;
  char path[64];
  for (;;) {
    std::snprintf(path, sizeof path, "\\kelvane-test\\full\\%s%d", list, added);
    if (add(path) != 1) return added;
    ++added;
  }
}

}  // namespace

extern "C" {

KELVANE_API int KELVANE_CALL KelvaneTestStart(const char* systemDirectory) {
  return Driver().Start(systemDirectory) ? 1 : 0;
}

KELVANE_API void KELVANE_CALL KelvaneTestStop(void) { Driver().Stop(); }

KELVANE_API void KELVANE_CALL KelvaneTestSetCase(int testCase) { Driver().SetCase(testCase); }

KELVANE_API void KELVANE_CALL KelvaneTestSetSettleDelay(unsigned int milliseconds) {
  Driver().SetSettleDelay(milliseconds);
}

KELVANE_API int KELVANE_CALL KelvaneTestFillLists(void) {
  const unsigned int delay = Driver().SettleDelay();
  Driver().SetSettleDelay(0);
  // A code of its own for each fill, which no test knows.
  char code[17];
  std::random_device random;
  std::snprintf(code, sizeof code, "%08x%08x", random(), random());
  const int added = FillList("x", [](const char* path) { return OnNoCtrlAdd(path); }) +
                    FillList("o", [&](const char* path) { return OnAddDirectory(code, path); }) +
                    FillList("p", [&](const char* path) { return OnAddProcess(code, path); });
  kelvane::SecureWipe(code, sizeof code);
  Driver().SetSettleDelay(delay);
  return added;
}

}  // extern "C"
