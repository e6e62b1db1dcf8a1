// Batches: when they stop and what they count.
#include "tools/frontend/batch.h"

#include <gtest/gtest.h>

#include "tests/support/scripted_batch.h"

namespace kelvane::frontend {
namespace {

TEST(BatchTest, SendsEveryPathInOrder) {
  ScriptedBatch script({kAdded, kAdded, kAdded});
  const BatchResult batch = script.Run();
  EXPECT_EQ(script.sending, (std::vector<size_t>{0, 1, 2}));
  EXPECT_EQ(script.reported, (std::vector<size_t>{0, 1, 2}));
  EXPECT_EQ(batch.stop, Stop::kNone);
  EXPECT_EQ(batch.Done(), 3u);
  EXPECT_EQ(FirstFailure(batch), nullptr);
}

TEST(BatchTest, StopsAtTheFirstFailure) {
  ScriptedBatch script({kAdded, kExists, kAdded});
  const BatchResult batch = script.Run();
  // The failing path has a result too, so two results mean that the third path was never sent.
  EXPECT_EQ(batch.results.size(), 2u);
  EXPECT_EQ(batch.stop, Stop::kFailure);
  ASSERT_NE(FirstFailure(batch), nullptr);
  EXPECT_EQ(FirstFailure(batch)->item->shown, "/p1");
}

TEST(BatchTest, KeepsGoingWhenTold) {
  // An existing path counts as a failure here, as a refused one does: one done, two failed, and
  // the first failure is the earliest, /p0.
  ScriptedBatch script({kRefused, kAdded, kExists}, std::string::npos, true);
  const BatchResult batch = script.Run();
  EXPECT_EQ(batch.results.size(), 3u);
  EXPECT_EQ(batch.stop, Stop::kNone);
  EXPECT_EQ(batch.Done(), 1u);
  EXPECT_EQ(batch.Failed(), 2u);
  EXPECT_EQ(FirstFailure(batch)->item->shown, "/p0");
}

TEST(BatchTest, StopsWhenTheDriverIsGoneOrStallsEvenWhenKeepingGoing) {
  for (const Timing gone : {Timing::kAtOnce, Timing::kTimedOut}) {
    ScriptedBatch script({kAdded, kUnknown, kAdded}, std::string::npos, true);
    // Only the second path gets this timing. Two results show that the third was not sent,
    // although the batch was told to keep going.
    script.timing[1] = gone;
    const BatchResult batch = script.Run();
    EXPECT_EQ(batch.results.size(), 2u);
    EXPECT_EQ(batch.stop, Stop::kUnreachable);
  }
}

TEST(BatchTest, StopsAfterTheCurrentPathWhenInterrupted) {
  // The interruption comes once the first path is through: its result is still reported, and the
  // other two are not sent.
  ScriptedBatch script({kAdded, kAdded, kAdded}, 1);
  const BatchResult batch = script.Run();
  EXPECT_EQ(script.reported, (std::vector<size_t>{0}));
  EXPECT_EQ(batch.stop, Stop::kInterrupted);
}

TEST(BatchTest, IsNotStoppedByAFailureOfItsLastPath) {
  // Stop::kFailure tells that a failure cut the batch short; after the last path there is nothing
  // left to cut.
  ScriptedBatch script({kAdded, kRefused});
  EXPECT_EQ(script.Run().stop, Stop::kNone);
}

}  // namespace
}  // namespace kelvane::frontend
