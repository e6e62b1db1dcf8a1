// A fixture that hands every test a fresh fake platform and checks, after
// the test, the promises every call makes: no device left open and no heap
// block left allocated (snapshots are released by the tests themselves).
#ifndef KELVANE_TESTS_SUPPORT_FAKE_TEST_H
#define KELVANE_TESTS_SUPPORT_FAKE_TEST_H

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fake/fake_platform.h"

namespace kelvane::testing {

class FakeTest : public ::testing::Test {
 protected:
  FakeTest() : fake(fake::FakePlatform::Instance()) { fake.Reset(); }
  ~FakeTest() override {
    EXPECT_EQ(fake.OpenDevices(), 0u) << "a device was left open";
    EXPECT_EQ(fake.LiveAllocations(), 0u) << "a heap block was not released";
    fake.Reset();
  }

  std::size_t Count(fake::Call call) const { return fake.CallsOf(call).size(); }

  fake::FakePlatform& fake;
};

// The bytes of a C string literal that holds NULs: the whole array but its
// final terminator.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_SUPPORT_FAKE_TEST_H
