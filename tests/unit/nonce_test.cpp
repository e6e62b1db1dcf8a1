// FetchNonce: the classes, the stored nonces, and the device it leaves open.
#include "src/channel/nonce.h"

#include <gtest/gtest.h>

#include <string>

#include "src/channel/device.h"
#include "tests/support/fake_test.h"

namespace kelvane {
namespace {

using fake::Call;
using testing::FakeTest;

// The enumerators also index the five-element array in the test below, so a new class needs both
// an entry here and a longer array there.
constexpr NonceClass kClasses[] = {NonceClass::kAdd, NonceClass::kPw, NonceClass::kObj,
                                   NonceClass::kUpdate, NonceClass::kDelete};

struct ClassCase {
  const char* name;
  NonceClass nonceClass;
  DWORD code;
};

class NonceClassTest : public FakeTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(NonceClassTest, FetchesItsClassAndLeavesTheDeviceOpen) {
  const ClassCase& c = GetParam();
  int32_t before[5];
  for (NonceClass other : kClasses) before[static_cast<int>(other)] = StoredNonce(other);
  const uint8_t nonce = static_cast<uint8_t>(StoredNonce(c.nonceClass) == 0x3C ? 0x3D : 0x3C);
  fake.ScriptNonce(nonce);

  const DeviceSession device;
  ASSERT_TRUE(device);
  ASSERT_EQ(FetchNonce(device, c.nonceClass), 1);
  const auto opens = fake.CallsOf(Call::kCreateFile);
  const auto requests = fake.CallsOf(Call::kDeviceIoControl);
  ASSERT_EQ(opens.size(), 1u);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].code, c.code);
  EXPECT_EQ(requests[0].handle, opens[0].handle);
  EXPECT_TRUE(requests[0].inputNull);
  EXPECT_EQ(requests[0].inputLength, 0u);
  EXPECT_EQ(requests[0].outputLength, 1u);
  EXPECT_FALSE(requests[0].overlapped);
  EXPECT_EQ(Count(Call::kSleep), 0u) << "a nonce request has no settle delay";
  EXPECT_EQ(Count(Call::kCloseHandle), 0u);
  EXPECT_EQ(fake.OpenDevices(), 1u) << "the device stays open for the command";

  for (NonceClass other : kClasses) {
    const int32_t expected = other == c.nonceClass ? nonce : before[static_cast<int>(other)];
    EXPECT_EQ(StoredNonce(other), expected) << "class " << static_cast<int>(other);
  }
}

INSTANTIATE_TEST_SUITE_P(Classes, NonceClassTest,
                         ::testing::Values(ClassCase{"Add", NonceClass::kAdd, 0x12340012u},
                                           ClassCase{"Pw", NonceClass::kPw, 0x1234001Au},
                                           ClassCase{"Obj", NonceClass::kObj, 0x12340016u},
                                           ClassCase{"Update", NonceClass::kUpdate, 0x12340042u},
                                           ClassCase{"Delete", NonceClass::kDelete, 0x1234004Au}),
                         [](const auto& info) { return std::string(info.param.name); });

class NonceTest : public FakeTest {
 protected:
  // Fetches `byte` for the add class in a session of its own.
  void StoreAddNonce(uint8_t byte) {
    fake.ScriptNonce(byte);
    const DeviceSession device;
    ASSERT_EQ(FetchNonce(device, NonceClass::kAdd), 1);
  }
};

TEST_F(NonceTest, TheByteIsStoredSignExtended) {
  const struct {
    uint8_t byte;
    int32_t stored;
  } cases[] = {
      {0x01, 1}, {0x2A, 42}, {0x7F, 127}, {0x80, -128}, {0x85, static_cast<int32_t>(0xFFFFFF85u)},
      {0xFF, -1}};
  for (const auto& c : cases) {
    StoreAddNonce(c.byte);
    fake.Reset();
    EXPECT_EQ(StoredNonce(NonceClass::kAdd), c.stored) << "byte " << int{c.byte};
  }
}

struct FailureCase {
  const char* name;
  void (*inject)(fake::FakePlatform&);
};

class NonceFailureTest : public NonceTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(NonceFailureTest, FailsOnceAndKeepsTheStoredNonce) {
  StoreAddNonce(0x5B);
  fake.Reset();
  GetParam().inject(fake);
  const DeviceSession device;
  ASSERT_TRUE(device);
  EXPECT_EQ(FetchNonce(device, NonceClass::kAdd), 0);
  EXPECT_EQ(StoredNonce(NonceClass::kAdd), 0x5B);
  EXPECT_EQ(Count(Call::kDeviceIoControl), 1u) << "a failed fetch is not repeated";
}

INSTANTIATE_TEST_SUITE_P(
    Failures, NonceFailureTest,
    ::testing::Values(FailureCase{"RequestFails",
                                  [](fake::FakePlatform& f) { f.FailAll(Call::kDeviceIoControl); }},
                      FailureCase{"ZeroByteIsNoNonce",
                                  [](fake::FakePlatform& f) { f.ScriptNonce(0); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane
