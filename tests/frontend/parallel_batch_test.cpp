// Batches sent from worker processes: each unit in one worker, in order;
// results reported once each, in the items' order; a stop sends no
// further unit.
#include "tools/frontend/parallel_batch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/support/temp_folder.h"

namespace kelvane::frontend {
namespace {

// A fresh folder, removed with what it holds.
struct TempFolder {
  TempFolder() : folder(testing::MakeTempFolder("parallel-batch-")) {}
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  const std::string& path() const { return folder; }
  std::string folder;
};

struct SentBatch {
  std::vector<size_t> reported;
  BatchResult batch;
};

// Items "/pN" of the units `unitOf`; item `failing` is refused, the rest
// added. Each worker appends "index " to the file of the item's unit, and
// names itself (its pid) in the outcome's message.
SentBatch Send(const std::string& folder, const std::vector<size_t>& unitOf, size_t workers,
         size_t failing = std::string::npos, size_t interruptAfter = std::string::npos) {
  std::vector<PathItem> items;
  for (size_t i = 0; i < unitOf.size(); ++i) items.push_back({"/p" + std::to_string(i), ""});
  SentBatch run;
  size_t asked = 0;
  run.batch = RunParallelBatch(
      items, unitOf, workers, false,
      {{[&](size_t index) {
          const std::string file = folder + "/unit" + std::to_string(unitOf[index]);
          const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
          const std::string line = std::to_string(index) + " ";
          EXPECT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
          close(fd);
          const Status status = index == failing ? Status::kRefused : Status::kAdded;
          return Sent{1, {status, std::to_string(getpid()), ""}};
        },
        [](size_t) {}, [&](size_t index, const ItemResult&) { run.reported.push_back(index); },
        [&] { return asked++ >= interruptAfter; }},
       [] {}});
  return run;
}

std::string Read(const std::string& file) {
  std::ifstream stream(file);
  return {std::istreambuf_iterator<char>(stream), {}};
}

TEST(ParallelBatchTest, KeepsEachUnitInOneWorkerInOrderAndReportsInTheItemsOrder) {
  const TempFolder folder;
  const std::vector<size_t> unitOf = {0, 1, 0, 2, 1, 3, 0};
  const SentBatch run = Send(folder.path(), unitOf, 3);
  EXPECT_EQ(run.batch.stop, Stop::kNone);
  ASSERT_EQ(run.batch.results.size(), unitOf.size());
  EXPECT_EQ(run.reported, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Read(folder.path() + "/unit0"), "0 2 6 ");
  EXPECT_EQ(Read(folder.path() + "/unit1"), "1 4 ");
  std::set<std::string> workers;
  for (size_t i = 0; i < unitOf.size(); ++i) {
    const std::string& pid = run.batch.results[i].sent.outcome.message;
    workers.insert(pid);
    EXPECT_NE(pid, std::to_string(getpid())) << "sent from a worker";
    for (size_t j = 0; j < i; ++j) {
      if (unitOf[j] == unitOf[i]) {
        EXPECT_EQ(pid, run.batch.results[j].sent.outcome.message);
      }
    }
  }
  EXPECT_GT(workers.size(), 1u);
  EXPECT_LE(workers.size(), 3u);
}

TEST(ParallelBatchTest, AStopSendsNoFurtherUnitAndReportsEachItemOnce) {
  const struct {
    size_t failing, interruptAfter;
    Stop stop;
  } kCases[] = {{0, std::string::npos, Stop::kFailure}, {std::string::npos, 0, Stop::kInterrupted}};
  for (const auto& test : kCases) {
    const TempFolder folder;
    // A unit goes no further than its failure: what follows it there is
    // never sent, whatever the other worker does meanwhile.
    const std::vector<size_t> unitOf = {0, 0, 0, 0, 0, 1, 2, 3, 4, 5};
    const SentBatch run = Send(folder.path(), unitOf, 2, test.failing, test.interruptAfter);
    EXPECT_EQ(run.batch.stop, test.stop);
    EXPECT_LT(run.batch.results.size(), unitOf.size());
    // Each result once, in order, and only for what was sent.
    EXPECT_EQ(run.reported.size(), run.batch.results.size());
    EXPECT_TRUE(std::is_sorted(run.reported.begin(), run.reported.end()));
    EXPECT_EQ(std::set<size_t>(run.reported.begin(), run.reported.end()).size(),
              run.reported.size());
    size_t sent = 0;
    for (size_t unit = 0; unit < 6; ++unit) {
      const std::string lines = Read(folder.path() + "/unit" + std::to_string(unit));
      sent += static_cast<size_t>(std::count(lines.begin(), lines.end(), ' '));
    }
    EXPECT_EQ(sent, run.reported.size());
  }
}

TEST(ParallelBatchTest, OneWorkerIsTheBatchOfThisProcess) {
  const TempFolder folder;
  const SentBatch run = Send(folder.path(), {0, 1, 2}, 1);
  for (const ItemResult& result : run.batch.results) {
    EXPECT_EQ(result.sent.outcome.message, std::to_string(getpid()));
  }
}

}  // namespace
}  // namespace kelvane::frontend
