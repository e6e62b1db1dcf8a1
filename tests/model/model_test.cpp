#include "model_test.h"

#include "transport_key.h"

namespace kelvane::testing {

ModelTest::ModelTest() : model_(new DriverModel()) {
  ModelInit(model_.get(), kTransportKey, &ScriptedRandom::Draw, &random_);
}

ModelTest::~ModelTest() { ModelWipe(model_.get()); }

uint32_t ModelTest::Open() { return ModelOpen(model_.get()); }

Answer ModelTest::Control(uint32_t handle, uint32_t code, const std::vector<uint8_t>& in,
                          uint32_t outLength) {
  std::vector<uint8_t> out(outLength);
  uint32_t returned = 0xFFFFFFFF;
  const bool served =
      ModelControl(model_.get(), handle, code, in.empty() ? nullptr : in.data(),
                   static_cast<uint32_t>(in.size()), out.data(), outLength, &returned);
  out.resize(returned);
  return {served, out};
}

uint8_t ModelTest::Nonce(uint32_t handle, uint32_t code) {
  const Answer answer = Control(handle, code, {}, kNonceLength);
  return answer.served ? answer.bytes.at(0) : 0;
}

std::string ModelTest::Command(uint32_t handle, uint32_t code,
                               const std::vector<uint8_t>& request) {
  const Answer answer = Control(handle, code, request, kReplyLength);
  if (!answer.served) return "refused";
  EXPECT_EQ(answer.bytes.back(), 0) << "a reply ends with its NUL";
  return std::string(answer.bytes.begin(), answer.bytes.end() - 1);
}

std::vector<std::string> ModelTest::List(uint32_t code) {
  const uint32_t handle = Open();
  const Answer answer = Control(handle, code, {}, kSnapshotLength);
  ModelClose(model_.get(), handle);
  EXPECT_TRUE(answer.served);
  std::vector<std::string> slots;
  for (uint32_t slot = 0; slot < kSlotCount && answer.served; ++slot) {
    slots.emplace_back(reinterpret_cast<const char*>(answer.bytes.data() + slot * kSlotLength));
  }
  return slots;
}

}  // namespace kelvane::testing
