// The one owner of a resource: each value is closed exactly once, by
// whoever holds it last, and a failed close is reported.
#include "base/unique_resource.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kelvane {
namespace {

// A kind whose empty value is not zero, as with descriptors and file
// handles, so that a default of zero would be caught.
struct RecordedKind {
  using Value = int;
  static std::vector<int> closed;
  static bool failCloses;
  static Value Invalid() noexcept { return -1; }
  static bool Close(Value value) noexcept {
    closed.push_back(value);
    return !failCloses;
  }
};
std::vector<int> RecordedKind::closed;
bool RecordedKind::failCloses = false;

using Owner = UniqueResource<RecordedKind>;

class UniqueResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordedKind::closed.clear();
    RecordedKind::failCloses = false;
  }
};

TEST_F(UniqueResourceTest, ClosesWhatItHoldsOnceAndNothingWhenEmpty) {
  { const Owner empty; }
  { const Owner zero(0); }  // zero is a resource like any other
  EXPECT_EQ(RecordedKind::closed, std::vector<int>{0});
}

TEST_F(UniqueResourceTest, OwnershipMovesAndTheLastOwnerCloses) {
  {
    Owner first(3);
    Owner second(std::move(first));
    EXPECT_FALSE(first.valid());
    Owner third(4);
    third = std::move(second);  // closes 4, takes 3
    EXPECT_EQ(RecordedKind::closed, std::vector<int>{4});
    third = std::move(third);  // onto itself: keeps it
    EXPECT_EQ(third.get(), 3);
  }
  EXPECT_EQ(RecordedKind::closed, (std::vector<int>{4, 3}));
}

TEST_F(UniqueResourceTest, ResetReleaseAndCloseLeaveItEmpty) {
  Owner owner(5);
  owner.reset(6);
  EXPECT_EQ(owner.release(), 6);
  EXPECT_FALSE(owner.valid());
  EXPECT_TRUE(owner.Close()) << "nothing held: nothing to fail";
  owner.reset(7);
  RecordedKind::failCloses = true;
  EXPECT_FALSE(owner.Close()) << "a failed close is reported";
  EXPECT_FALSE(owner.valid()) << "and not tried again";
  EXPECT_EQ(RecordedKind::closed, (std::vector<int>{5, 7}));
}

}  // namespace
}  // namespace kelvane
