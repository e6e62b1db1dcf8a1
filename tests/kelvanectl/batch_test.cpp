// Batches: when they stop, what they report per path and at the end, and
// the progress bar's estimate.
#include "tools/kelvanectl/batch.h"

#include <gtest/gtest.h>

#include "tools/kelvanectl/batch_report.h"
#include "tools/kelvanectl/progress.h"

namespace kelvanectl {
namespace {

const Command& ObjectAdd() { return *FindCommand("object add"); }

// A batch whose paths get the scripted results, sent or not; Ctrl-C comes
// before path `interruptBefore`.
struct Script {
  // The default for interruptBefore is a number the question counter does not reach, so such a
  // script is never interrupted.
  explicit Script(std::vector<int> results, size_t interruptBefore = std::string::npos,
                  bool keepGoing = false)
      : results(std::move(results)), interruptBefore(interruptBefore), keepGoing(keepGoing) {}

  std::vector<int> results;
  size_t interruptBefore;
  bool keepGoing;

  std::vector<PathItem> items;
  std::vector<size_t> reported;

  // Call once per Script: a second call would append more items than there are results. All items
  // are added before RunBatch starts, because growing the vector later could move them and break
  // the pointers into it.
  BatchResult Run() {
    for (size_t i = 0; i < results.size(); ++i) {
      items.push_back({"/p" + std::to_string(i), "/p" + std::to_string(i)});
    }
    // Counts how often RunBatch asks about an interrupt. With interruptBefore 1 the first question
    // gets no and the second yes, so path 0 is sent and path 1 is not.
    size_t asked = 0;
    return RunBatch(items, keepGoing,
                    {[&](const PathItem& item) {
                       // The item's position comes from its address, so RunBatch must pass the
                       // elements of this vector and not copies.
                       const int result = results[static_cast<size_t>(&item - items.data())];
                       // Result 0 is interpreted as not sent, any other number as an answer.
                       return Sent{result, Interpret(ObjectAdd(), result, result != 0)};
                     },
                     [&](size_t index, const ItemResult&) { reported.push_back(index); },
                     [&] { return asked++ == interruptBefore; }});
  }
};

// These numbers hold for object add, the command that Run interprets them with. Other exports
// number their results differently: an existing entry is 3 here but 2 for OnNoCtrlAdd.
constexpr int kAdded = 1, kRefused = 2, kExists = 3, kUnreachable = 0;

TEST(BatchTest, SendsEveryPathInOrder) {
  Script script({kAdded, kAdded, kAdded});
  const BatchResult batch = script.Run();
  EXPECT_EQ(script.reported, (std::vector<size_t>{0, 1, 2}));
  EXPECT_EQ(batch.stop, Stop::kNone);
  EXPECT_EQ(batch.Done(), 3u);
  EXPECT_EQ(ExitCodeOf(batch), kExitDone);
  EXPECT_EQ(SummaryLine(batch), "Processed 3 paths: 3 done, 0 failed");
}

// The failed path counts as processed and keeps its result, so two results remain and only the
// third path is left over.
TEST(BatchTest, StopsAtTheFirstFailure) {
  Script script({kAdded, kExists, kAdded});
  const BatchResult batch = script.Run();
  EXPECT_EQ(batch.results.size(), 2u);
  EXPECT_EQ(batch.stop, Stop::kFailure);
  EXPECT_EQ(ExitCodeOf(batch), kExitExists);
  EXPECT_EQ(SummaryLine(batch),
            "Processed 2 of 3 paths: 1 done, 1 failed, 1 not processed "
            "(stopped at the first failure; --keep-going goes on)");
}

// Paths 0 and 2 fail differently, and the exit code is that of path 0. Going through the whole
// list leaves stop at kNone despite the failures.
TEST(BatchTest, KeepsGoingWhenToldAndExitsWithTheFirstFailure) {
  Script script({kRefused, kAdded, kExists}, std::string::npos, true);
  const BatchResult batch = script.Run();
  EXPECT_EQ(batch.results.size(), 3u);
  EXPECT_EQ(batch.stop, Stop::kNone);
  EXPECT_EQ(ExitCodeOf(batch), kExitRefused);
  EXPECT_EQ(SummaryLine(batch), "Processed 3 paths: 1 done, 2 failed");
}

// Here keepGoing is set and a path remains, yet the batch ends: the option covers failures the
// driver reports, not a driver that is silent.
TEST(BatchTest, StopsWhenTheDriverDoesNotAnswerEvenWhenKeepingGoing) {
  Script script({kAdded, kUnreachable, kAdded}, std::string::npos, true);
  const BatchResult batch = script.Run();
  EXPECT_EQ(batch.results.size(), 2u);
  EXPECT_EQ(batch.stop, Stop::kUnreachable);
  EXPECT_EQ(ExitCodeOf(batch), kExitUnreachable);
}

TEST(BatchTest, StopsAfterTheCurrentPathOnCtrlC) {
  Script script({kAdded, kAdded, kAdded}, 1);
  const BatchResult batch = script.Run();
  EXPECT_EQ(script.reported, (std::vector<size_t>{0}));
  EXPECT_EQ(batch.stop, Stop::kInterrupted);
  EXPECT_EQ(ExitCodeOf(batch), kExitInterrupted);
  EXPECT_EQ(SummaryLine(batch),
            "Processed 1 of 3 paths: 1 done, 0 failed, 2 not processed (interrupted)");
}

// stop tells why paths were left over. The failure at index 1 of 2 leaves none, so the summary has
// neither "of" nor a reason.
TEST(BatchTest, IsNotStoppedByAFailureOfItsLastPath) {
  Script script({kAdded, kRefused});
  const BatchResult batch = script.Run();
  EXPECT_EQ(batch.stop, Stop::kNone);
  EXPECT_EQ(SummaryLine(batch), "Processed 2 paths: 1 done, 1 failed");
}

// The index counts from 0 and the printed number from 1, so index 1 of 12 gives [2/12].
TEST(BatchReportTest, NumbersItemLinesOnlyInABatch) {
  const PathItem item{"/srv/\xE6\x96\x87", ""};
  const ItemResult result{&item, {1, Interpret(ObjectAdd(), 1, true)}};
  EXPECT_EQ(ItemLine(0, 1, result), "/srv/\xE6\x96\x87: put under control");
  EXPECT_EQ(ItemLine(1, 12, result), "[2/12] /srv/\xE6\x96\x87: put under control");
}

// The total of 3 covers the path that was not sent, while the results array holds just the two
// that were processed.
TEST(BatchReportTest, WritesTheBatchAsJson) {
  Script script({kAdded, kExists, kAdded});
  const BatchResult batch = script.Run();
  EXPECT_EQ(
      BatchJson(ObjectAdd(), batch),
      "{\"command\":\"object add\",\"results\":["
      "{\"path\":\"/p0\",\"status\":\"added\",\"result\":1,\"message\":\"put under control\"},"
      "{\"path\":\"/p1\",\"status\":\"exists\",\"result\":3,"
      "\"message\":\"already under control\"}],"
      "\"summary\":{\"total\":3,\"processed\":2,\"done\":1,\"failed\":1,"
      "\"stopped\":\"failure\"}}");
}

// The mean time per finished path is multiplied by the paths left: 2200 ms / 2 * 3 = 3300 ms.
// Fractions this small are not rounded up. With nothing finished there is no mean, so a fixed
// second per path also avoids dividing by zero.
TEST(ProgressTest, EstimatesTheTimeLeft) {
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  EXPECT_EQ(EstimateLeft(0, 5, milliseconds(0)), seconds(5));     // a second each, to begin with
  EXPECT_EQ(EstimateLeft(2, 5, milliseconds(2200)), seconds(3));  // 3.3 s
  EXPECT_EQ(EstimateLeft(1, 3, milliseconds(1003)), seconds(2));  // not 3 for 2.006 s
  EXPECT_EQ(EstimateLeft(5, 5, milliseconds(5100)), seconds(0));
}

// The bar has 20 cells, so 3 of 12 fills 3 * 20 / 12 = 5. The smaller unit is padded to two
// digits: 125 s is 2 min 05 s, and 3720 s is 62 minutes, or 1 h 02 min.
TEST(ProgressTest, FormatsDurationsAndTheBar) {
  using std::chrono::seconds;
  EXPECT_EQ(FormatDuration(seconds(59)), "59 s");
  EXPECT_EQ(FormatDuration(seconds(125)), "2 min 05 s");
  EXPECT_EQ(FormatDuration(seconds(3720)), "1 h 02 min");
  EXPECT_EQ(FormatBar(3, 12, seconds(9)), "[#####---------------] 3/12, about 9 s left");
  EXPECT_EQ(FormatBar(12, 12, seconds(0)), "[####################] 12/12, about 0 s left");
}

}  // namespace
}  // namespace kelvanectl
