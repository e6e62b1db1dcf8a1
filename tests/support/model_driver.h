// The driver model behind the fake platform's device, for end-to-end tests
// of the library on the virtual clock: each fake device handle gets a model
// handle on its first request and gives it back when it is closed.
#ifndef KELVANE_TESTS_SUPPORT_MODEL_DRIVER_H
#define KELVANE_TESTS_SUPPORT_MODEL_DRIVER_H

#include <cstdint>
#include <map>
#include <memory>

#include "driver/model/model.h"
#include "tests/support/fake/fake_platform.h"
#include "tests/support/scripted_random.h"

namespace kelvane::testing {

class ModelDriver {
 public:
  // Installs itself as the fake's driver, until the fake is reset.
  explicit ModelDriver(fake::FakePlatform& fake);
  ~ModelDriver();
  ModelDriver(const ModelDriver&) = delete;
  ModelDriver& operator=(const ModelDriver&) = delete;

  ScriptedRandom& random() { return random_; }
  // Model handles held by open fake devices.
  std::size_t OpenHandles() const { return handles_.size(); }

 private:
  BOOL Control(HANDLE device, DWORD code, const std::uint8_t* in, DWORD inLength, std::uint8_t* out,
               DWORD outLength, DWORD* returned);

  ScriptedRandom random_;
  std::unique_ptr<DriverModel> model_;
  std::map<HANDLE, std::uint32_t> handles_;
};

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_SUPPORT_MODEL_DRIVER_H
