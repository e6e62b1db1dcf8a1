// kelvane.sys as the kernel service Kelvane, driven through the service
// control manager as `sc stop` and `sc start` drive it. Every test starts
// from a state it sets itself: a freshly started driver has empty lists.
#ifndef KELVANE_TESTS_SUPPORT_KERNEL_SERVICE_H
#define KELVANE_TESTS_SUPPORT_KERNEL_SERVICE_H

#include <gtest/gtest.h>

#include <string>

namespace kelvane::testing {

// Each waits for the state it asks for; false when it did not come.
bool StopDriver();
bool StartDriver();

// A test on a driver started afresh.
class RunningDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StopDriver());
    ASSERT_TRUE(StartDriver());
  }
};

// A test with the driver stopped, started again afterwards.
class StoppedDriverTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StopDriver()); }
  void TearDown() override { EXPECT_TRUE(StartDriver()); }
};

// The bytes of a file in the system directory, where the list calls write
// their export files; "missing" when it cannot be read.
std::string SystemFile(const char* name);
void WriteSystemFile(const char* name, const std::string& bytes);

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_SUPPORT_KERNEL_SERVICE_H
