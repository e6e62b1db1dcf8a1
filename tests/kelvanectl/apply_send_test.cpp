// What apply sends for a process it re-admits under a rotated code: the
// removal, then the add, tried once more when the driver refuses it (a
// rotation run again sends the add an earlier run sent, which meets its
// nonce again now and then). Through an Api of scripted stand-ins.
#include "tools/kelvanectl/apply_send.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kelvane.h"

namespace kelvane::ctl {
namespace {

std::vector<std::string> calls;
std::deque<int> addAnswers;

frontend::Api ScriptedApi() {
  frontend::Api api;
  api.OnPaDelete = [](const char*, const char*) KELVANE_CALL {
    calls.push_back("remove");
    return static_cast<int>(KELVANE_PROCESS_DELETE_REMOVED);
  };
  api.OnAddProcess = [](const char*, const char*) KELVANE_CALL {
    calls.push_back("add");
    const int answer = addAnswers.front();
    addAnswers.pop_front();
    return answer;
  };
  return api;
}

struct Case {
  const char* name;
  std::deque<int> addAnswers;
  std::vector<std::string> calls;
  frontend::Status status;
  bool removedFirst;
};

void PrintTo(const Case& value, std::ostream* out) { *out << value.name; }

class ReadmitTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReadmitTest, TriesARefusedAddOnceMore) {
  calls.clear();
  addAnswers = GetParam().addAnswers;
  LabelCodes codes;
  codes["tools"] = std::make_unique<frontend::Codes>();
  codes["tools"]->current.Append('a');
  codes["tools"]->fresh.Append('b');
  const std::vector<PlannedEntry> plan = {
      {ListKind::kProcesses, {"/usr/bin/backup", "/usr/bin/backup"}, "tools", Step::kReadmit}};
  Invocation invocation;
  invocation.quiet = true;
  SentPlan sent;
  SendPlan(invocation, ScriptedApi(), plan, codes, &sent);

  EXPECT_EQ(calls, GetParam().calls);
  ASSERT_EQ(sent.batch.results.size(), 1u);
  EXPECT_EQ(sent.batch.results[0].sent.outcome.status, GetParam().status);
  EXPECT_EQ(sent.batch.results[0].sent.removedFirst, GetParam().removedFirst);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReadmitTest,
    ::testing::Values(
        Case{"Added", {KELVANE_PROCESS_ADD_ADDED}, {"remove", "add"}, frontend::Status::kAdded,
             false},
        Case{"RefusedOnce",
             {KELVANE_PROCESS_ADD_REFUSED, KELVANE_PROCESS_ADD_ADDED},
             {"remove", "add", "add"},
             frontend::Status::kAdded,
             false},
        Case{"RefusedTwice",
             {KELVANE_PROCESS_ADD_REFUSED, KELVANE_PROCESS_ADD_REFUSED},
             {"remove", "add", "add"},
             frontend::Status::kRefused,
             true},
        Case{"NotDone",
             {KELVANE_PROCESS_ADD_NOT_DONE},
             {"remove", "add"},
             frontend::Status::kUnreachable,
             true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane::ctl
