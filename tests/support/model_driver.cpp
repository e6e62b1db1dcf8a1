#include "tests/support/model_driver.h"

#include "transport_key.h"

namespace kelvane::testing {
namespace {

// The model rests entries on the fake's virtual clock, which the library's
// settle delays move.
std::uint64_t VirtualClock(void* fake) { return static_cast<fake::FakePlatform*>(fake)->clock(); }

}  // namespace

ModelDriver::ModelDriver(fake::FakePlatform& fake) : model_(new DriverModel()) {
  ModelInit(model_.get(), kTransportKey, &ScriptedRandom::Draw, &random_, &VirtualClock, &fake);
  fake.SetDriver([this](HANDLE device, DWORD code, const std::uint8_t* in, DWORD inLength,
                        std::uint8_t* out, DWORD outLength, DWORD* returned) {
    return Control(device, code, in, inLength, out, outLength, returned);
  });
  fake.OnDeviceClose([this](HANDLE device) {
    const auto held = handles_.find(device);
    if (held == handles_.end()) return;
    ModelClose(model_.get(), held->second);
    handles_.erase(held);
  });
}

ModelDriver::~ModelDriver() { ModelWipe(model_.get()); }

BOOL ModelDriver::Control(HANDLE device, DWORD code, const std::uint8_t* in, DWORD inLength,
                          std::uint8_t* out, DWORD outLength, DWORD* returned) {
  auto held = handles_.find(device);
  if (held == handles_.end()) {
    const std::uint32_t handle = ModelOpen(model_.get());
    if (handle == kNoModelHandle) return 0;
    // Reached only with a valid model handle, so a failed open stores nothing and the device's
    // next request tries again.
    held = handles_.emplace(device, handle).first;
  }
  std::uint32_t answered = 0;
  const bool served =
      ModelControl(model_.get(), held->second, code, in, inLength, out, outLength, &answered);
  if (returned != nullptr) *returned = answered;
  return served ? 1 : 0;
}

}  // namespace kelvane::testing
