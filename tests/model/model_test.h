// A fixture around one driver model, with scripted randomness and helpers
// that speak to it as the library would.
#ifndef KELVANE_TESTS_MODEL_MODEL_TEST_H
#define KELVANE_TESTS_MODEL_MODEL_TEST_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/model/model.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_random.h"

namespace kelvane::testing {

// What one request gave back: refused, or served with these bytes.
struct Answer {
  bool served;
  std::vector<uint8_t> bytes;
};

class ModelTest : public ::testing::Test {
 protected:
  ModelTest();
  ~ModelTest() override;

  // The next bytes the model draws.
  void ScriptRandom(std::initializer_list<uint8_t> bytes) { random_.Script(bytes); }

  uint32_t Open();
  Answer Control(uint32_t handle, uint32_t code, const std::vector<uint8_t>& in,
                 uint32_t outLength);
  // A nonce of the class of `code`; 0 when refused.
  uint8_t Nonce(uint32_t handle, uint32_t code);
  // The reply text to a command, without its NUL; "refused" when refused.
  std::string Command(uint32_t handle, uint32_t code, const std::vector<uint8_t>& request);
  // The paths of one list, slot by slot ("" for a free slot).
  std::vector<std::string> List(uint32_t code);

  // A fresh handle, the nonce its command's class needs, the request the
  // library's builder makes with it, and the reply.
  std::string Admit(uint32_t code, const char* authorization, const char* path);
  std::string Remove(uint32_t code, const char* authorization, const char* path);
  std::string Rekey(const char* oldAuthorization, const char* newAuthorization, const char* path);
  // A fresh handle and a PathRequest.
  std::string PathCommand(uint32_t code, const char* path);

  DriverModel* model() { return model_.get(); }
  ManualClock& clock() { return clock_; }

  // A fresh handle, the nonce of `nonceCode` (none for 0), the request
  // `build` makes with it, and the reply.
  std::string OnFreshHandle(uint32_t nonceCode, uint32_t code,
                            const std::function<std::vector<uint8_t>(uint8_t nonce)>& build);
  // Empty lists and no handle, as a host starting afresh.
  void Restart();

 private:
  ScriptedRandom random_;
  ManualClock clock_;
  std::unique_ptr<DriverModel> model_;
};

template <typename Request>
std::vector<uint8_t> BytesOf(const Request& request) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&request);
  return std::vector<uint8_t>(bytes, bytes + sizeof request);
}

// The requests as the library's builders make them, for a challenge byte.
std::vector<uint8_t> AdmissionBytes(const char* code, const char* path, uint8_t nonce);
std::vector<uint8_t> RemovalBytes(const char* code, const char* path, uint8_t nonce);
std::vector<uint8_t> RekeyBytes(const char* oldCode, const char* newCode, const char* path,
                                uint8_t nonce);
std::vector<uint8_t> PathBytes(const char* path);

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_MODEL_MODEL_TEST_H
