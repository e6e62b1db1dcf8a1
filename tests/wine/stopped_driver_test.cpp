// With the kernel service stopped the device is gone: every command returns
// 0 at once, without the settle delay, and every list call null, leaving
// its export file as it was.
#include <windows.h>

#include <chrono>

#include "kelvane.h"
#include "tests/support/kernel_service.h"
#include "wire/control_codes.h"

namespace kelvane {
namespace {

using testing::StoppedDriverTest;

constexpr char kPath[] = "C:\\Data";

template <typename Call>
int TimedBelowTheSettleDelay(Call call) {
  const auto start = std::chrono::steady_clock::now();
  const int result = call();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kSettleDelayMs))
      << "the settle delay was waited";
  return result;
}

TEST_F(StoppedDriverTest, TheDeviceIsGone) {
  EXPECT_EQ(CreateFileA(kControlDeviceName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(StoppedDriverTest, EveryCommandReturnsZeroAtOnce) {
  EXPECT_EQ(TimedBelowTheSettleDelay([] { return OnAddDirectory("code", kPath); }), 0);
  EXPECT_EQ(TimedBelowTheSettleDelay([] { return OnDelete("code", kPath); }), 0);
  EXPECT_EQ(TimedBelowTheSettleDelay([] { return OnUpdate("code", "new", kPath); }), 0);
  EXPECT_EQ(TimedBelowTheSettleDelay([] { return OnAddProcess("code", kPath); }), 0);
  EXPECT_EQ(TimedBelowTheSettleDelay([] { return OnPaDelete(kPath, "code"); }), 0);
  EXPECT_EQ(TimedBelowTheSettleDelay([] { return OnNoCtrlAdd(kPath); }), 0);
  EXPECT_EQ(TimedBelowTheSettleDelay([] { return OnNoCtrlDel(kPath); }), 0);
}

TEST_F(StoppedDriverTest, EveryListCallIsNullAndLeavesItsFile) {
  const struct {
    char*(KELVANE_CALL* call)();
    const char* file;
  } lists[] = {{AddGetFileList, "ctrl.data"},
               {AddGetPAFileList, "pactrl.data"},
               {AddGetNoCtrlFileList, "notctrl.data"}};
  for (const auto& list : lists) {
    testing::WriteSystemFile(list.file, "C:\\Earlier\r\n");
    EXPECT_EQ(list.call(), nullptr) << list.file;
    EXPECT_EQ(testing::SystemFile(list.file), "C:\\Earlier\r\n") << list.file;
  }
}

}  // namespace
}  // namespace kelvane
