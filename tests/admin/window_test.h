// A test of kelvane-admin's window against kelvane.sys started afresh: the
// library loaded, the window open, and its dialogs answered by a script
// that must have been used up, no dialog unexpected and no code left in a
// dialog's fields, when the test ends.
#ifndef KELVANE_TESTS_ADMIN_WINDOW_TEST_H
#define KELVANE_TESTS_ADMIN_WINDOW_TEST_H

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "tests/admin/window_driver.h"
#include "tests/support/kernel_service.h"
#include "tools/admin/resource.h"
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

  // Every visible control shows on the screen: when the window opened, on
  // each page in turn, with the driver's banner and once it went, and once
  // a code dialog closed over the window.
  void CheckEveryControlDraws() {
    WindowDriver& window = *window_;
    EXPECT_THAT(window.Undrawn(), ::testing::IsEmpty()) << "when the window opened";
    for (int page : {1, 2, 0}) {
      window.ShowPage(page);
      EXPECT_THAT(window.Undrawn(), ::testing::IsEmpty()) << "on page " << page;
    }
    ASSERT_TRUE(kelvane::testing::StopDriver());
    window.Command(IDC_REFRESH);
    ASSERT_TRUE(window.Idle());
    ASSERT_TRUE(window.Visible(IDC_BANNER));
    EXPECT_THAT(window.Undrawn(), ::testing::IsEmpty()) << "with the banner";
    window.Command(IDC_START_SERVICE);
    ASSERT_TRUE(window.Until([&] { return !window.Visible(IDC_BANNER); }));
    EXPECT_THAT(window.Undrawn(), ::testing::IsEmpty()) << "once the banner went";
    script_.Then(Press(IDCANCEL));
    window.WillPick({L"C:\\Plans"});
    window.Command(IDC_ADD);
    EXPECT_THAT(window.Undrawn(), ::testing::IsEmpty()) << "once the code dialog closed";
  }

  frontend::Library library_;
  DialogScript script_;
  std::unique_ptr<WindowDriver> window_;
};

}  // namespace kelvane::admin::testing

#endif  // KELVANE_TESTS_ADMIN_WINDOW_TEST_H
