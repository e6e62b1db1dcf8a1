// With the kernel service stopped the device is gone: every command returns
// 0 at once, without beginning the settle delay, and every list call null,
// leaving its export file as it was.
#include <windows.h>

#include <cstring>

#include "kelvane.h"
#include "tests/support/kernel_service.h"
#include "wire/control_codes.h"

namespace kelvane {
namespace {

using testing::RunningDriverTest;
using testing::StoppedDriverTest;

constexpr char kPath[] = "C:\\Data";

// The settle delay is the library's one Sleep: kelvane.dll's import of
// kernel32's Sleep is pointed at a counter while a watch lives, so a test
// sees whether the delay began, whatever the machine's speed.
class SleepWatch {
 public:
  SleepWatch() : slot_(SleepSlot()) {
    if (slot_ == nullptr) return;
    original_ = reinterpret_cast<SleepFunction>(*slot_);
    Point(reinterpret_cast<ULONG_PTR>(&Counted));
  }
  ~SleepWatch() {
    if (slot_ != nullptr) Point(reinterpret_cast<ULONG_PTR>(original_));
  }
  SleepWatch(const SleepWatch&) = delete;
  SleepWatch& operator=(const SleepWatch&) = delete;

  bool watching() const { return slot_ != nullptr; }
  // Sleeps begun since the last call.
  int TakeSleeps() {
    const int begun = sleeps_;
    sleeps_ = 0;
    return begun;
  }

 private:
  using SleepFunction = void(WINAPI*)(DWORD);

  static void WINAPI Counted(DWORD milliseconds) {
    ++sleeps_;
    original_(milliseconds);
  }

  // The import address table's entry of kernel32's Sleep in kelvane.dll.
  static ULONG_PTR* SleepSlot() {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA("kelvane.dll"));
    if (base == nullptr) return nullptr;
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         module->Name != 0; ++module) {
      if (_stricmp(reinterpret_cast<const char*>(base + module->Name), "KERNEL32.dll") != 0) {
        continue;
      }
      auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
      auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
      for (; names->u1.AddressOfData != 0; ++names, ++slots) {
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
        const auto* named =
            reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<const char*>(named->Name), "Sleep") == 0) {
          return reinterpret_cast<ULONG_PTR*>(&slots->u1.Function);
        }
      }
    }
    return nullptr;
  }

  void Point(ULONG_PTR function) {
    DWORD protection = 0;
    VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
    *slot_ = function;
    VirtualProtect(slot_, sizeof *slot_, protection, &protection);
  }

  static inline SleepFunction original_ = nullptr;
  static inline int sleeps_ = 0;
  ULONG_PTR* slot_;
};

template <typename Call>
int WithoutTheSettleDelay(Call call) {
  SleepWatch watch;
  EXPECT_TRUE(watch.watching()) << "kelvane.dll imports no Sleep to watch";
  const int result = call();
  EXPECT_EQ(watch.TakeSleeps(), 0) << "the settle delay was waited";
  return result;
}

// The watch itself: a command that reaches the driver waits the delay once.
TEST_F(RunningDriverTest, TheWatchSeesTheSettleDelay) {
  SleepWatch watch;
  ASSERT_TRUE(watch.watching());
  EXPECT_EQ(OnNoCtrlAdd(kPath), KELVANE_NOCTRL_ADD_ADDED);
  EXPECT_EQ(watch.TakeSleeps(), 1);
  EXPECT_EQ(OnNoCtrlDel(kPath), KELVANE_NOCTRL_DEL_DELETED);
}

TEST_F(StoppedDriverTest, TheDeviceIsGone) {
  EXPECT_EQ(CreateFileA(kControlDeviceName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(StoppedDriverTest, EveryCommandReturnsZeroAtOnce) {
  EXPECT_EQ(WithoutTheSettleDelay([] { return OnAddDirectory("code", kPath); }),
            KELVANE_OBJECT_ADD_NOT_DONE);
  EXPECT_EQ(WithoutTheSettleDelay([] { return OnDelete("code", kPath); }),
            KELVANE_OBJECT_DELETE_NOT_DONE);
  EXPECT_EQ(WithoutTheSettleDelay([] { return OnUpdate("code", "new", kPath); }),
            KELVANE_OBJECT_UPDATE_NOT_DONE);
  EXPECT_EQ(WithoutTheSettleDelay([] { return OnAddProcess("code", kPath); }),
            KELVANE_PROCESS_ADD_NOT_DONE);
  EXPECT_EQ(WithoutTheSettleDelay([] { return OnPaDelete(kPath, "code"); }),
            KELVANE_PROCESS_DELETE_NOT_SENT);
  EXPECT_EQ(WithoutTheSettleDelay([] { return OnNoCtrlAdd(kPath); }), KELVANE_NOCTRL_ADD_NOT_SENT);
  EXPECT_EQ(WithoutTheSettleDelay([] { return OnNoCtrlDel(kPath); }), KELVANE_NOCTRL_DEL_NOT_SENT);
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
