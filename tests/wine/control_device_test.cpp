// kelvane.sys spoken to directly through kernel32: what it refuses before
// the model sees a byte, one model handle per open, and requests from
// several threads at once.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/eventually.h"
#include "tests/support/kernel_service.h"
#include "tools/frontend/win32_handles.h"
#include "wire/control_codes.h"
#include "wire/reply_texts.h"

namespace kelvane {
namespace {

using testing::Eventually;
using testing::RunningDriverTest;

// Model handles the driver can hand out, one per open of the device.
constexpr int kModelHandles = 64;
// IRP_MJ_CLOSE reaches the driver a little after CloseHandle under Wine.
constexpr std::chrono::seconds kCloseSettle{2};

// Opened without FILE_FLAG_OVERLAPPED, so requests on the handle are synchronous and may pass a
// null OVERLAPPED.
HANDLE OpenDevice(const char* name = kControlDeviceName) {
  return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

class Device {
 public:
  // A failed open is not reported here. Callers either check valid() or let NonceServed() return
  // false, as the test that uses up the model handles does.
  Device() : handle_(OpenDevice()) {}

  bool valid() const { return handle_.valid(); }

  // One request; false when it failed. `out` holds what came back.
  bool Request(DWORD code, const void* in, DWORD inLength, std::vector<std::uint8_t>* out,
               DWORD* returned) const {
    // The size of `out` is the output length offered to the driver, so callers size it first. It
    // is not shrunk afterwards; `returned` tells how much came back.
    return DeviceIoControl(handle_.get(), code, const_cast<void*>(in), inLength, out->data(),
                           static_cast<DWORD>(out->size()), returned, nullptr) != 0;
  }

  bool NonceServed() const {
    std::vector<std::uint8_t> nonce(kNonceLength);
    DWORD returned = 0;
    return Request(ioctl::kNonceAdd, nullptr, 0, &nonce, &returned) && returned == kNonceLength &&
           nonce[0] != 0;
  }

  // The reply to a non-controlled directory command; "failed" when refused.
  std::string PathCommand(DWORD code, const std::string& path) const {
    // Zeroed first, so the bytes after the path are NUL. The copy has no length check: `path` must
    // be shorter than request.path to stay terminated.
    PathRequest request{};
    std::memcpy(request.path, path.data(), path.size());
    std::vector<std::uint8_t> reply(kReplyLength);
    DWORD returned = 0;
    if (!Request(code, &request, sizeof request, &reply, &returned)) return "failed";
    return reinterpret_cast<const char*>(reply.data());
  }

  // The texts in the non-controlled directory list, in slot order.
  std::vector<std::string> NoCtrlList() const {
    std::vector<std::uint8_t> snapshot(kSnapshotLength);
    DWORD returned = 0;
    std::vector<std::string> paths;
    if (!Request(ioctl::kListNoCtrl, nullptr, 0, &snapshot, &returned)) return {"failed"};
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot) {
      const char* text = reinterpret_cast<const char*>(&snapshot[slot * kSlotLength]);
      if (text[0] != '\0') paths.emplace_back(text);
    }
    return paths;
  }

 private:
  frontend::UniqueFileHandle handle_;
};

struct LengthCase {
  const char* name;
  DWORD code;
  DWORD inLength;
  DWORD outLength;
};

class RefusedRequestTest : public RunningDriverTest,
                           public ::testing::WithParamInterface<LengthCase> {};

TEST_P(RefusedRequestTest, LeavesTheOutputAsItWasAndTheDriverServing) {
  Device device;
  ASSERT_TRUE(device.valid());
  const std::vector<std::uint8_t> in(GetParam().inLength, 0x41);
  std::vector<std::uint8_t> out(GetParam().outLength, 0xA5);
  DWORD returned = 0;
  EXPECT_FALSE(device.Request(GetParam().code, in.empty() ? nullptr : in.data(),
                              static_cast<DWORD>(in.size()), &out, &returned));
  // The driver must not have written even part of a reply. For an output of length zero this holds
  // trivially, and the other two checks carry the case.
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 0xA5; }));
  // Asked on the same handle, to show that the refusal did not cost it its model handle.
  EXPECT_TRUE(device.NonceServed());
}

constexpr DWORD kBufferedListCode = ioctl::kListNoCtrl & ~3u;  // METHOD_BUFFERED

INSTANTIATE_TEST_SUITE_P(
    Lengths, RefusedRequestTest,
    ::testing::Values(LengthCase{"NonceWithInput", ioctl::kNonceAdd, 4, kNonceLength},
                      LengthCase{"NonceIntoTwoBytes", ioctl::kNonceAdd, 0, 2},
                      LengthCase{"NonceWithoutOutput", ioctl::kNonceAdd, 0, 0},
                      LengthCase{"PathRequestShort", ioctl::kAddNoCtrl, 255, kReplyLength},
                      LengthCase{"PathRequestLong", ioctl::kAddNoCtrl, 257, kReplyLength},
                      LengthCase{"ReplyShort", ioctl::kAddNoCtrl, 256, kReplyLength - 1},
                      LengthCase{"AdmissionShort", ioctl::kAddObject, 291, kReplyLength},
                      LengthCase{"ListShort", ioctl::kListNoCtrl, 0, kSnapshotLength - 1},
                      LengthCase{"ListWithInput", ioctl::kListNoCtrl, 16, kSnapshotLength},
                      LengthCase{"UnknownFunction", 0x12340002u, 0, kReplyLength},
                      LengthCase{"BufferedMethod", kBufferedListCode, 0, kSnapshotLength}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunningDriverTest, ANameBelowTheDeviceDoesNotOpen) {
  EXPECT_EQ(OpenDevice("\\\\.\\Kelvane\\below"), INVALID_HANDLE_VALUE);
}

TEST_F(RunningDriverTest, EveryOpenHoldsAModelHandleUntilItIsClosed) {
  // Keeps the opens alive together; a Device that went out of scope in the loop would give its
  // model handle back.
  std::vector<std::unique_ptr<Device>> devices;
  for (int i = 0; i < kModelHandles; ++i) {
    devices.push_back(std::make_unique<Device>());
    EXPECT_TRUE(devices.back()->NonceServed()) << "open " << i;
  }
  // Windows fails this open; Wine opens the handle anyway, and the driver
  // serves nothing on it.
  EXPECT_FALSE(Device().NonceServed()) << "all model handles are taken";

  // Closes one device, which frees one model handle. Each try below opens a new Device and closes
  // it again, and is repeated because the close may arrive late.
  devices.pop_back();
  EXPECT_TRUE(Eventually([] { return Device().NonceServed(); }, kCloseSettle))
      << "the close gave the model handle back";
}

TEST_F(RunningDriverTest, RequestsFromManyThreadsAreAllServed) {
  constexpr int kThreads = 8;
  constexpr int kPathsPerThread = 24;
  // A handle draws eight nonces at most until a sealed command spends one:
  // a nonce after every third path.
  constexpr int kPathsPerNonce = 3;
  std::vector<std::vector<std::string>> replies(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &replies] {
      Device device;
      for (int i = 0; i < kPathsPerThread; ++i) {
        const std::string path = "C:\\T" + std::to_string(t) + "\\P" + std::to_string(i);
        replies[t].push_back(device.PathCommand(ioctl::kAddNoCtrl, path));
        if (i % kPathsPerNonce != 0) continue;
        replies[t].push_back(device.NonceServed() ? "nonce" : "no nonce");
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::vector<std::string> expected;
  for (int i = 0; i < kPathsPerThread; ++i) {
    expected.push_back(reply::kAddNoCtrlSucceeded);
    if (i % kPathsPerNonce == 0) expected.push_back("nonce");
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(replies[t], expected) << "thread " << t;
  EXPECT_EQ(Device().NoCtrlList().size(), static_cast<std::size_t>(kThreads * kPathsPerThread));
}

}  // namespace
}  // namespace kelvane
