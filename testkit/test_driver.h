// The test kit's stand-in driver: the driver model in the calling process,
// behind the testing platform's device, answering as the case set tells.
// Every member may be called from any thread; a stalled request waits on
// the driver's lock until the case changes or the driver stops.
#ifndef KELVANE_TESTKIT_TEST_DRIVER_H
#define KELVANE_TESTKIT_TEST_DRIVER_H

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>

#include "driver/model/model.h"
#include "kelvane_testkit.h"
#include "src/platform/platform.h"

namespace kelvane::testkit {

class TestDriver {
 public:
  static TestDriver& Instance();

  bool Start(const char* systemDirectory);
  void Stop();
  void SetCase(int testCase);
  void SetSettleDelay(unsigned int milliseconds);
  unsigned int SettleDelay();

  // The platform's side: the device opened, a request on it, its close
  // (false for a handle that is no device), the system directory.
  HANDLE Open();
  BOOL Control(HANDLE device, DWORD code, const std::uint8_t* in, DWORD inLength,
               std::uint8_t* out, DWORD outLength, DWORD* returned);
  bool Close(HANDLE device);
  UINT SystemDirectory(char* buffer, UINT size);

 private:
  TestDriver() = default;
  static void Draw(void* context, std::uint8_t* bytes, std::uint32_t length);
  // The model's clock, for the rests of entries guessed at: the steady clock.
  static std::uint64_t Clock(void* context);
  void StopLocked();

  std::mutex lock_;
  std::condition_variable caseChanged_;
  std::unique_ptr<DriverModel> model_;  // null while stopped
  std::set<HANDLE> devices_;            // each owns the model handle it points to
  KelvaneTestCase case_ = KELVANE_TEST_DRIVER;
  unsigned int settleDelay_ = 0;
  std::string systemDirectory_;
  bool hasSystemDirectory_ = false;
  std::uint64_t generation_ = 0;  // counts starts and stops: a stalled request ends with its driver
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace kelvane::testkit

#endif  // KELVANE_TESTKIT_TEST_DRIVER_H
