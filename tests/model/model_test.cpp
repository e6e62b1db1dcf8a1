#include "tests/model/model_test.h"

#include <cstring>

#include "src/commands/sealed_records.h"
#include "transport_key.h"
#include "wire/control_codes.h"

namespace kelvane::testing {

ModelTest::ModelTest() : model_(new DriverModel()) {
  ModelInit(model_.get(), kTransportKey, &ScriptedRandom::Draw, &random_, &ManualClock::Read,
            &clock_);
}

ModelTest::~ModelTest() { ModelWipe(model_.get()); }

void ModelTest::Restart() {
  ModelWipe(model_.get());
  ModelInit(model_.get(), kTransportKey, &ScriptedRandom::Draw, &random_, &ManualClock::Read,
            &clock_);
}

uint32_t ModelTest::Open() { return ModelOpen(model_.get()); }

Answer ModelTest::Control(uint32_t handle, uint32_t code, const std::vector<uint8_t>& in,
                          uint32_t outLength) {
  std::vector<uint8_t> out(outLength);
  // Starts at a value no real answer has, so a model that leaves the count unwritten cannot pass
  // for one that returned nothing.
  uint32_t returned = 0xFFFFFFFF;
  const bool served =
      ModelControl(model_.get(), handle, code, in.empty() ? nullptr : in.data(),
                   static_cast<uint32_t>(in.size()), out.data(), outLength, &returned);
  out.resize(returned);
  return {served, out};
}

// Zero stands for refusal, so tests script nonzero bytes when they need to tell the two apart.
uint8_t ModelTest::Nonce(uint32_t handle, uint32_t code) {
  const Answer answer = Control(handle, code, {}, kNonceLength);
  return answer.served ? answer.bytes.at(0) : 0;
}

std::string ModelTest::Command(uint32_t handle, uint32_t code,
                               const std::vector<uint8_t>& request) {
  const Answer answer = Control(handle, code, request, kReplyLength);
  if (!answer.served) return "refused";
  EXPECT_EQ(answer.bytes.back(), 0) << "a reply ends with its NUL";
  // Drops the final NUL, so a five-byte answer becomes a four-character string that compares equal
  // to the reply constant.
  return std::string(answer.bytes.begin(), answer.bytes.end() - 1);
}

std::vector<std::string> ModelTest::List(uint32_t code) {
  const uint32_t handle = Open();
  const Answer answer = Control(handle, code, {}, kSnapshotLength);
  ModelClose(model_.get(), handle);
  EXPECT_TRUE(answer.served);
  std::vector<std::string> slots;
  // A refused listing skips the loop and yields an empty vector, so callers that index a slot rely
  // on the listing being served.
  for (uint32_t slot = 0; slot < kSlotCount && answer.served; ++slot) {
    // Slot n starts at n * kSlotLength, and the string ends at the first NUL, so a zeroed slot
    // reads as "".
    slots.emplace_back(reinterpret_cast<const char*>(answer.bytes.data() + slot * kSlotLength));
  }
  return slots;
}

std::string ModelTest::OnFreshHandle(
    uint32_t nonceCode, uint32_t code,
    const std::function<std::vector<uint8_t>(uint8_t nonce)>& build) {
  const uint32_t handle = Open();
  const uint8_t nonce = nonceCode != 0 ? Nonce(handle, nonceCode) : 0;
  const std::string reply = Command(handle, code, build(nonce));
  ModelClose(model(), handle);
  return reply;
}

std::string ModelTest::Admit(uint32_t code, const char* authorization, const char* path) {
  return OnFreshHandle(ioctl::kNonceAdd, code,
                       [&](uint8_t nonce) { return AdmissionBytes(authorization, path, nonce); });
}

std::string ModelTest::Remove(uint32_t code, const char* authorization, const char* path) {
  return OnFreshHandle(ioctl::kNonceObj, code,
                       [&](uint8_t nonce) { return RemovalBytes(authorization, path, nonce); });
}

std::string ModelTest::Rekey(const char* oldAuthorization, const char* newAuthorization,
                             const char* path) {
  return OnFreshHandle(ioctl::kNoncePw, ioctl::kRekeyObject, [&](uint8_t nonce) {
    return RekeyBytes(oldAuthorization, newAuthorization, path, nonce);
  });
}

// Nonce code 0 means no draw, and the lambda ignores the placeholder it is given.
std::string ModelTest::PathCommand(uint32_t code, const char* path) {
  return OnFreshHandle(0, code, [&](uint8_t) { return PathBytes(path); });
}

namespace {

// The challenge byte as the library stores it: sign-extended.
int32_t Widened(uint8_t nonce) { return static_cast<int8_t>(nonce); }

}  // namespace

// The nonce is widened first: 0x85 goes to the builder as -123, while 0x7F stays 127.
std::vector<uint8_t> AdmissionBytes(const char* code, const char* path, uint8_t nonce) {
  AdmissionRequest request;
  EXPECT_TRUE(BuildAdmissionRequest(code, path, Widened(nonce), kTransportKey, &request));
  return BytesOf(request);
}

std::vector<uint8_t> RemovalBytes(const char* code, const char* path, uint8_t nonce) {
  RemovalRequest request;
  EXPECT_TRUE(BuildRemovalRequest(code, path, Widened(nonce), &request));
  return BytesOf(request);
}

std::vector<uint8_t> RekeyBytes(const char* oldCode, const char* newCode, const char* path,
                                uint8_t nonce) {
  RekeyRequest request;
  EXPECT_TRUE(BuildRekeyRequest(oldCode, newCode, path, Widened(nonce), &request));
  return BytesOf(request);
}

// Copies the path without its NUL; the zeroed request supplies it. The path must therefore be
// shorter than the field.
std::vector<uint8_t> PathBytes(const char* path) {
  PathRequest request{};
  std::memcpy(request.path, path, std::strlen(path));
  return BytesOf(request);
}

}  // namespace kelvane::testing
