// A test of kelvane-admin's window against kelvane.sys started afresh: the
// library loaded, the window open, and its dialogs answered by a script
// that must have been used up, no dialog unexpected and no code left in a
// dialog's fields, when the test ends.
#ifndef KELVANE_TESTS_ADMIN_WINDOW_TEST_H
#define KELVANE_TESTS_ADMIN_WINDOW_TEST_H

#include <gtest/gtest.h>

#include <memory>

#include "tests/admin/window_driver.h"
#include "tests/support/kernel_service.h"
#include "tools/frontend/library.h"

namespace kelvane::admin::testing {

class WindowTest : public kelvane::testing::RunningDriverTest {
 protected:
  void SetUp() override {
    RunningDriverTest::SetUp();
    frontend::Message error;
    ASSERT_TRUE(library_.Load("", &error)) << error.english;
    window_ = std::make_unique<WindowDriver>(library_.api());
    ASSERT_NE(window_->window(), nullptr);
  }
  void TearDown() override {
    window_.reset();
    EXPECT_EQ(script_.Left(), 0u) << "dialogs that never came";
    EXPECT_EQ(script_.Unexpected(), 0) << "dialogs that were not expected";
    EXPECT_EQ(script_.CodesLeft(), 0) << "code dialogs that left a code in their fields";
  }

  frontend::Library library_;
  DialogScript script_;
  std::unique_ptr<WindowDriver> window_;
};

}  // namespace kelvane::admin::testing

#endif  // KELVANE_TESTS_ADMIN_WINDOW_TEST_H
