// kill -9 at any moment of a stream of changes: after a restart, every
// change the daemon reported done is in its lists, and nothing is there
// that no client asked for. The stream adds directories to the
// non-controlled list and removes some of them again, as fast as the
// daemon answers, so that most kills land in the middle of a save: of a
// record appended to the state's journal, of the state written whole with
// the journal folded in (the start, and every other change with a journal
// of two records), or of the state written whole at every change.
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/attacks/attack_test.h"
#include "wire/control_codes.h"
#include "wire/lists.h"
#include "wire/reply_texts.h"
#include "wire/requests.h"

namespace kelvane {
namespace {

using testing::AttackTest;
using testing::ListEntries;
using testing::PathCommand;

struct Change {
  bool add;
  std::string path;
};

// The stream's client, on a thread of its own: sends changes until the
// connection breaks, and counts those reported done.
class ChangeStream {
 public:
  ChangeStream(HANDLE device, std::vector<Change> changes)
      : device_(device), changes_(std::move(changes)), thread_([this] { Run(); }) {}
  ~ChangeStream() { thread_.join(); }

  // Waits until `count` changes are reported done, or the stream ended.
  void AwaitDone(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    moved_.wait(lock, [&] { return done_ >= count || ended_; });
  }
  // Waits for the end; the changes reported done, in order. The one after
  // them may have been made or not.
  size_t Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    moved_.wait(lock, [&] { return ended_; });
    return done_;
  }

 private:
  void Run() {
    for (const Change& change : changes_) {
      const std::string reply = PathCommand(
          device_, change.add ? ioctl::kAddNoCtrl : ioctl::kDeleteNoCtrl, change.path.c_str());
      const char* success = change.add ? reply::kAddNoCtrlSucceeded : reply::kDeleteNoCtrlSucceeded;
      if (reply != success) break;
      std::lock_guard<std::mutex> lock(mutex_);
      ++done_;
      moved_.notify_all();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    moved_.notify_all();
  }

  HANDLE device_;
  const std::vector<Change> changes_;
  std::mutex mutex_;
  std::condition_variable moved_;
  size_t done_ = 0;
  bool ended_ = false;
  std::thread thread_;
};

// Round `round`'s changes: adds of new paths, and after every third add
// the removal of the path added two before it.
std::vector<Change> RoundChanges(int round, int adds) {
  std::vector<Change> changes;
  for (int i = 0; i < adds; ++i) {
    const std::string path = "C:\\crash\\" + std::to_string(round) + "\\" + std::to_string(i);
    changes.push_back({true, path});
    if (i % 3 == 2) changes.push_back({false, changes[changes.size() - 3].path});
  }
  return changes;
}

std::set<std::string> Apply(std::set<std::string> lists, const Change& change) {
  if (change.add) {
    lists.insert(change.path);
  } else {
    lists.erase(change.path);
  }
  return lists;
}

// How the daemon keeps its state, by its options.
struct Saving {
  const char* name;
  std::vector<std::string> options;
};
// Names the case in test names and failure messages.
void PrintTo(const Saving& value, std::ostream* out) { *out << value.name; }

class CrashConsistencyTest : public AttackTest, public ::testing::WithParamInterface<Saving> {};

TEST_P(CrashConsistencyTest, AKillInAStreamOfChangesLosesNothingReportedDone) {
  std::set<std::string> expected;
  constexpr int kRounds = 6;
  for (int round = 0; round < kRounds; ++round) {
    StartDaemon(GetParam().options);
    const std::vector<Change> changes = RoundChanges(round, 40);
    size_t done = 0;
    {
      ChangeStream stream(Connect(), changes);
      stream.AwaitDone(5 + 7 * static_cast<size_t>(round));
      Signal(SIGKILL);
      Reap();
      done = stream.Finish();
    }
    ASSERT_LT(done, changes.size()) << "the kill came after the stream's end";
    for (size_t i = 0; i < done; ++i) expected = Apply(expected, changes[i]);
    const std::set<std::string> ifTheLastWasMade = Apply(expected, changes[done]);

    StartDaemon(GetParam().options);
    const std::vector<std::string> listed = ListEntries(Connect(), ioctl::kListNoCtrl);
    const std::set<std::string> lists(listed.begin(), listed.end());
    ASSERT_TRUE(lists == expected || lists == ifTheLastWasMade)
        << "round " << round << ", " << done << " changes reported done; " << lists.size()
        << " entries listed, " << expected.size() << " expected";
    expected = lists;
    ASSERT_EQ(StopDaemon(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Savings, CrashConsistencyTest,
    ::testing::Values(Saving{"Journal", {}},
                      Saving{"JournalFoldedEveryOtherChange", {"--journal-records", "2"}},
                      Saving{"WholeStateEveryChange", {"--journal-records", "0"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane
