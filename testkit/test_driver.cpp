#include "testkit/test_driver.h"

#include <chrono>
#include <cstring>
#include <new>

#include "transport_key.h"
#include "wire/control_codes.h"

namespace kelvane::testkit {
namespace {

// A reply that no driver gives: the library knows none of its words.
constexpr char kUnrecognisedReply[] = "kelvane test kit: an answer no driver gives";

// What the model keeps for each open device.
struct Device {
  std::uint32_t modelHandle;
};

}  // namespace

TestDriver& TestDriver::Instance() {
  static TestDriver driver;
  return driver;
}

void TestDriver::Draw(void* context, std::uint8_t* bytes, std::uint32_t length) {
  auto* random = static_cast<std::mt19937*>(context);
  std::uniform_int_distribution<int> byte(0, 255);
  for (std::uint32_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(byte(*random));
}

std::uint64_t TestDriver::Clock(void*) {
  using std::chrono::milliseconds;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<milliseconds>(now).count());
}

bool TestDriver::Start(const char* systemDirectory) {
  std::lock_guard<std::mutex> hold(lock_);
  StopLocked();
  if (systemDirectory != nullptr && std::strlen(systemDirectory) >= MAX_PATH) return false;
  model_.reset(new DriverModel());
  ModelInit(model_.get(), kTransportKey, &TestDriver::Draw, &random_, &TestDriver::Clock, nullptr);
  hasSystemDirectory_ = systemDirectory != nullptr;
  systemDirectory_ = hasSystemDirectory_ ? systemDirectory : "";
  case_ = KELVANE_TEST_DRIVER;
  settleDelay_ = 0;
  return true;
}

void TestDriver::Stop() {
  std::lock_guard<std::mutex> hold(lock_);
  StopLocked();
}

void TestDriver::StopLocked() {
  ++generation_;
  caseChanged_.notify_all();
  // Devices still open stay valid handles that reach no driver.
  for (HANDLE device : devices_) static_cast<Device*>(device)->modelHandle = kNoModelHandle;
  if (model_) ModelWipe(model_.get());
  model_.reset();
}

void TestDriver::SetCase(int testCase) {
  std::lock_guard<std::mutex> hold(lock_);
  switch (testCase) {
    case KELVANE_TEST_NO_ANSWER:
    case KELVANE_TEST_UNRECOGNISED:
    case KELVANE_TEST_NO_CHALLENGE:
    case KELVANE_TEST_STALLED:
    case KELVANE_TEST_ABSENT:
      case_ = static_cast<KelvaneTestCase>(testCase);
      break;
    default:
      case_ = KELVANE_TEST_DRIVER;
  }
  caseChanged_.notify_all();
}

void TestDriver::SetSettleDelay(unsigned int milliseconds) {
  std::lock_guard<std::mutex> hold(lock_);
  settleDelay_ = milliseconds;
}

unsigned int TestDriver::SettleDelay() {
  std::lock_guard<std::mutex> hold(lock_);
  return settleDelay_;
}

HANDLE TestDriver::Open() {
  std::lock_guard<std::mutex> hold(lock_);
  if (!model_ || case_ == KELVANE_TEST_ABSENT) return INVALID_HANDLE_VALUE;
  const std::uint32_t modelHandle = ModelOpen(model_.get());
  if (modelHandle == kNoModelHandle) return INVALID_HANDLE_VALUE;
  auto* device = new (std::nothrow) Device{modelHandle};
  if (device == nullptr) {
    ModelClose(model_.get(), modelHandle);
    return INVALID_HANDLE_VALUE;
  }
  devices_.insert(device);
  return device;
}

BOOL TestDriver::Control(HANDLE handle, DWORD code, const std::uint8_t* in, DWORD inLength,
                         std::uint8_t* out, DWORD outLength, DWORD* returned) {
  std::unique_lock<std::mutex> hold(lock_);
  if (returned != nullptr) *returned = 0;
  const std::uint64_t generation = generation_;
  caseChanged_.wait(hold, [&] { return case_ != KELVANE_TEST_STALLED || generation_ != generation; });
  if (generation_ != generation || !model_ || devices_.count(handle) == 0) return 0;
  const std::uint32_t modelHandle = static_cast<Device*>(handle)->modelHandle;
  const bool nonce = MakesExchange(code, Exchange::kNonce);
  const bool command = MakesExchange(code, Exchange::kCommand);
  switch (case_) {
    case KELVANE_TEST_NO_CHALLENGE:
      if (nonce) return 0;
      break;
    case KELVANE_TEST_NO_ANSWER:
      if (command) return 1;
      break;
    case KELVANE_TEST_UNRECOGNISED:
      if (command && outLength >= sizeof kUnrecognisedReply) {
        std::memcpy(out, kUnrecognisedReply, sizeof kUnrecognisedReply);
        if (returned != nullptr) *returned = sizeof kUnrecognisedReply;
        return 1;
      }
      break;
    default:
      break;
  }
  std::uint32_t answered = 0;
  const bool served = ModelControl(model_.get(), modelHandle, code, in, inLength, out, outLength, &answered);
  if (returned != nullptr) *returned = answered;
  return served ? 1 : 0;
}

bool TestDriver::Close(HANDLE handle) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto device = devices_.find(handle);
  if (device == devices_.end()) return false;
  auto* held = static_cast<Device*>(*device);
  if (model_ && held->modelHandle != kNoModelHandle) ModelClose(model_.get(), held->modelHandle);
  devices_.erase(device);
  delete held;
  return true;
}

UINT TestDriver::SystemDirectory(char* buffer, UINT size) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!hasSystemDirectory_) return 0;
  const UINT length = static_cast<UINT>(systemDirectory_.size());
  if (buffer == nullptr || size <= length) return length + 1;
  std::memcpy(buffer, systemDirectory_.c_str(), length + 1);
  return length;
}

}  // namespace kelvane::testkit
