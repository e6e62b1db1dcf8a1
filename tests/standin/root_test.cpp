// One rule for the root folder, for the library, kelvaned's users and the
// probe alike: never the working folder, which differs from caller to
// caller.
#include "standin/root.h"

#include <gtest/gtest.h>

#include "tests/support/saved_variable.h"

namespace kelvane::standin {
namespace {

using testing::DatabaseHome;
using testing::SavedVariable;

TEST(RootTest, TheRootVariableThenTheHomeThenTheUserDatabase) {
  const SavedVariable savedRoot("KELVANE_ROOT");
  const SavedVariable savedHome("HOME");
  struct Case {
    const char* root;  // null: unset
    const char* home;
    std::string expected;
  };
  for (const Case& c :
       {Case{"/srv/kelvane", "/home/a", "/srv/kelvane"}, Case{"", "/home/a", "/home/a/.kelvane"},
        Case{nullptr, "/home/a", "/home/a/.kelvane"},
        Case{nullptr, "", DatabaseHome() + "/.kelvane"},
        Case{nullptr, nullptr, DatabaseHome() + "/.kelvane"}}) {
    c.root != nullptr ? setenv("KELVANE_ROOT", c.root, 1) : unsetenv("KELVANE_ROOT");
    c.home != nullptr ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    EXPECT_EQ(Root(), c.expected) << (c.root ? c.root : "(unset)") << ", "
                                  << (c.home ? c.home : "(unset)");
  }
}

TEST(RootTest, TheDeviceIsASocketInDev) {
  EXPECT_EQ(DevicePath("/srv/kelvane", "Kelvane"), "/srv/kelvane/dev/Kelvane");
}

}  // namespace
}  // namespace kelvane::standin
