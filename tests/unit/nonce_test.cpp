// FetchNonce: the selectors, the stored nonces, and the device it leaves open.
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

struct SelectorCase {
  const char* selector;
  NonceClass nonceClass;
  DWORD code;
};

class NonceSelectorTest : public FakeTest, public ::testing::WithParamInterface<SelectorCase> {};

TEST_P(NonceSelectorTest, FetchesItsClassAndLeavesTheDeviceOpen) {
  const SelectorCase& c = GetParam();
  int32_t before[5];
  for (NonceClass other : kClasses) before[static_cast<int>(other)] = StoredNonce(other);
  // Picks a byte that differs from the nonce already stored, so that a fetch that stores nothing
  // cannot pass: 0x3C, or 0x3D when 0x3C is there. Both are below 0x80, so sign extension leaves
  // their value alone.
  const uint8_t nonce = static_cast<uint8_t>(StoredNonce(c.nonceClass) == 0x3C ? 0x3D : 0x3C);
  fake.ScriptNonce(nonce);

  ASSERT_EQ(FetchNonce(c.selector), 1);
  const auto opens = fake.CallsOf(Call::kCreateFile);
  const auto requests = fake.CallsOf(Call::kDeviceIoControl);
  // These two must stop the test on failure, since the checks after them read opens[0] and
  // requests[0].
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
  EXPECT_EQ(CurrentDevice(), opens[0].handle) << "the device stays open for the command";

  // Only the fetched class may change; the other four must still hold the values saved before the
  // fetch.
  for (NonceClass other : kClasses) {
    const int32_t expected = other == c.nonceClass ? nonce : before[static_cast<int>(other)];
    EXPECT_EQ(StoredNonce(other), expected) << "class " << static_cast<int>(other);
  }
  // After a successful fetch, closing the device is up to the caller. The test has no command to
  // do it, so it closes the device itself.
  CloseControlDevice();
}

// Case is ignored in selectors, and each class has a control code of its own. The selector doubles
// as the test's name, so the rows must be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Selectors, NonceSelectorTest,
    ::testing::Values(SelectorCase{"addrandstart", NonceClass::kAdd, 0x12340012u},
                      SelectorCase{"ADDRANDSTART", NonceClass::kAdd, 0x12340012u},
                      SelectorCase{"aDdRaNdStArT", NonceClass::kAdd, 0x12340012u},
                      SelectorCase{"pwrandstart", NonceClass::kPw, 0x1234001Au},
                      SelectorCase{"PwRandStart", NonceClass::kPw, 0x1234001Au},
                      SelectorCase{"objrandstart", NonceClass::kObj, 0x12340016u},
                      SelectorCase{"OBJrandSTART", NonceClass::kObj, 0x12340016u},
                      SelectorCase{"updaterandstart", NonceClass::kUpdate, 0x12340042u},
                      SelectorCase{"UpdateRandStart", NonceClass::kUpdate, 0x12340042u},
                      SelectorCase{"deleterandstart", NonceClass::kDelete, 0x1234004Au},
                      SelectorCase{"DELETErandstart", NonceClass::kDelete, 0x1234004Au}),
    [](const auto& info) { return std::string(info.param.selector); });

TEST(NonceSelector, NamesEachClass) {
  EXPECT_STREQ(NonceSelector(NonceClass::kAdd), "addrandstart");
  EXPECT_STREQ(NonceSelector(NonceClass::kPw), "pwrandstart");
  EXPECT_STREQ(NonceSelector(NonceClass::kObj), "objrandstart");
  EXPECT_STREQ(NonceSelector(NonceClass::kUpdate), "updaterandstart");
  EXPECT_STREQ(NonceSelector(NonceClass::kDelete), "deleterandstart");
}

class NonceTest : public FakeTest {
 protected:
  // Fetches `byte` for the add class and closes the device again.
  void StoreAddNonce(uint8_t byte) {
    fake.ScriptNonce(byte);
    ASSERT_EQ(FetchNonce("addrandstart"), 1);
    CloseControlDevice();
    // Clears the recorded calls, so a test counts only what its own fetch does. The stored nonce
    // is not part of the fake and outlives this.
    fake.Reset();
  }
};

// The byte is taken as a signed 8-bit number: 0x85 is 133, and 133 - 256 = -123, which is
// 0xFFFFFF85. 0x7F and 0x80 stand on either side of the sign change. Zero is not among the cases
// because a fetch refuses it.
TEST_F(NonceTest, TheByteIsStoredSignExtended) {
  const struct {
    uint8_t byte;
    int32_t stored;
  } cases[] = {
      {0x01, 1}, {0x2A, 42}, {0x7F, 127}, {0x80, -128}, {0x85, static_cast<int32_t>(0xFFFFFF85u)},
      {0xFF, -1}};
  for (const auto& c : cases) {
    StoreAddNonce(c.byte);
    // The byte is widened to int because a uint8_t would be streamed as a character.
    EXPECT_EQ(StoredNonce(NonceClass::kAdd), c.stored) << "byte " << int{c.byte};
  }
}

// A way to make the fetch fail. The field closes is the number of handles the fetch must close
// itself: none if the open failed, one if a later step did.
struct FailureCase {
  const char* name;
  void (*inject)(fake::FakePlatform&);
  std::size_t closes;
};

class NonceFailureTest : public NonceTest, public ::testing::WithParamInterface<FailureCase> {};

// A known nonce is stored first, so the test can tell "kept" from "cleared". Unlike a successful
// fetch, a failed one must close the device, as no command will follow to do it.
TEST_P(NonceFailureTest, FailsWithNoDeviceOpenAndTheStoredNonceKept) {
  StoreAddNonce(0x5B);
  GetParam().inject(fake);
  EXPECT_EQ(FetchNonce("addrandstart"), 0);
  EXPECT_EQ(StoredNonce(NonceClass::kAdd), 0x5B);
  EXPECT_EQ(fake.OpenDevices(), 0u);
  EXPECT_EQ(Count(Call::kCloseHandle), GetParam().closes);
  EXPECT_LE(Count(Call::kDeviceIoControl), 1u) << "a failed fetch is not repeated";
}

// In the last row the request itself succeeds, but a zero byte is treated as no nonce, so the open
// device must be closed there too.
INSTANTIATE_TEST_SUITE_P(
    Failures, NonceFailureTest,
    ::testing::Values(
        FailureCase{"DeviceDoesNotOpen",
                    [](fake::FakePlatform& f) { f.FailAll(Call::kCreateFile); }, 0},
        FailureCase{"RequestFails",
                    [](fake::FakePlatform& f) { f.FailAll(Call::kDeviceIoControl); }, 1},
        FailureCase{"ZeroByteIsNoNonce", [](fake::FakePlatform& f) { f.ScriptNonce(0); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Near misses: a letter short, a letter over, a space inside or at the end, only the tail. A
// selector must match in full and is not trimmed. That no call is recorded shows it is checked
// before the device is opened.
TEST_F(NonceTest, AnUnknownSelectorOpensNothing) {
  for (const char* selector :
       {"", "addrandstar", "addrandstartx", "add randstart", "randstart", "addrandstart ", "obj"}) {
    EXPECT_EQ(FetchNonce(selector), 0) << selector;
  }
  EXPECT_TRUE(fake.calls().empty());
}

}  // namespace
}  // namespace kelvane
