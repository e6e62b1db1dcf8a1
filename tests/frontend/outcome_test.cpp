// Every result of every request in words, by how long the call took; what
// the list read afterwards makes of a result that cannot tell; and what
// counts as done when asked to be idempotent.
#include "tools/frontend/outcome.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/frontend/send_request.h"

namespace kelvane::frontend {
namespace {

constexpr Timing kAtOnce = Timing::kAtOnce, kSent = Timing::kAnswered, kStalled = Timing::kTimedOut;

struct Case {
  Request request;
  int result;
  Timing timing;
  const char* word;
};
void PrintTo(const Case& c, std::ostream* out) {
  *out << static_cast<int>(c.request.list) << "/" << static_cast<int>(c.request.action) << " "
       << c.result << " timing " << static_cast<int>(c.timing);
}

class InterpretTest : public ::testing::TestWithParam<Case> {};

TEST_P(InterpretTest, NamesTheResult) {
  const Outcome outcome = Interpret(GetParam().request, GetParam().result, GetParam().timing);
  EXPECT_STREQ(WordOf(outcome.status), GetParam().word);
  EXPECT_NE(outcome.message, "");
}

const Case kResults[] = {
    Case{kObjectAdd, 1, kSent, "added"},
    Case{kObjectAdd, 2, kSent, "refused"},
    Case{kObjectAdd, 3, kSent, "exists"},
    Case{kObjectAdd, 0, kSent, "unrecognised"},
    Case{kObjectAdd, 0, kAtOnce, "unreachable"},
    // No nonce within the device timeout: the driver stalls.
    Case{kObjectAdd, 0, kStalled, "no-answer"},
    Case{kObjectRemove, 1, kSent, "removed"},
    Case{kObjectRemove, 2, kSent, "refused"},
    Case{kObjectRemove, 0, kSent, "unrecognised"},
    Case{kObjectRemove, 0, kAtOnce, "unreachable"},
    Case{kObjectRekey, 1, kSent, "rekeyed"},
    Case{kObjectRekey, 2, kSent, "wrong-code"},
    Case{kObjectRekey, 3, kSent, "missing"},
    // The library's 0 after a sent rekey covers the driver's failure text.
    Case{kObjectRekey, 0, kSent, "refused"},
    Case{kObjectRekey, 0, kStalled, "no-answer"},
    Case{kProcessAdd, 1, kSent, "added"},
    Case{kProcessAdd, 2, kSent, "refused"},
    Case{kProcessAdd, 3, kSent, "exists"},
    Case{kProcessAdd, 0, kSent, "unrecognised"},
    Case{kProcessRemove, 1, kSent, "removed"},
    Case{kProcessRemove, 2, kSent, "refused"},
    Case{kProcessRemove, 2, kStalled, "no-answer"},
    Case{kProcessRemove, 0, kAtOnce, "unreachable"},
    Case{kNoCtrlAdd, 1, kSent, "added"},
    Case{kNoCtrlAdd, 2, kSent, "exists"},
    Case{kNoCtrlAdd, 3, kSent, "unrecognised"},
    // The command was sent; its answer never came, then the settle delay.
    Case{kNoCtrlAdd, 3, kStalled, "no-answer"},
    Case{kNoCtrlAdd, 0, kAtOnce, "unreachable"},
    // The device did not open within the timeout: a stalled driver's
    // backlog is full. Exempt requests have no row for 0.
    Case{kNoCtrlAdd, 0, kStalled, "no-answer"},
    Case{kNoCtrlRemove, 0, kStalled, "no-answer"},
    Case{kNoCtrlAdd, 0, kSent, "unrecognised"},
    Case{kNoCtrlRemove, 1, kSent, "removed"},
    Case{kNoCtrlRemove, 2, kSent, "refused"},
    Case{kNoCtrlRemove, 2, kStalled, "no-answer"},
    // A definite answer that came late is still that answer.
    Case{kNoCtrlAdd, 2, kStalled, "exists"},
    // A result the library does not document is no success.
    Case{kObjectAdd, 7, kSent, "unrecognised"},
    Case{kNoCtrlRemove, -1, kAtOnce, "unrecognised"},
};

INSTANTIATE_TEST_SUITE_P(Results, InterpretTest, ::testing::ValuesIn(kResults));

TEST(OutcomeTableTest, OnlyResultOneIsSuccessAndEveryRowIsARequest) {
  for (size_t i = 0; i < kOutcomeRowCount; ++i) {
    const OutcomeRow& row = kOutcomeRows[i];
    EXPECT_TRUE(IsRequest(row.request)) << i;
    EXPECT_EQ(IsDone(row.status), row.result == 1) << i;
  }
}

TEST(TimingTest, TellsNotSentFromSentFromNoAnswer) {
  using std::chrono::milliseconds;
  EXPECT_EQ(TimingOf(milliseconds(3)), Timing::kAtOnce);
  EXPECT_EQ(TimingOf(milliseconds(1004)), Timing::kAnswered);
  EXPECT_EQ(TimingOf(milliseconds(4999)), Timing::kTimedOut);
  EXPECT_EQ(TimingOf(milliseconds(6010)), Timing::kTimedOut);
}

// The list as the check reads it: holding "/p", not holding it, or unread.
enum class Shows { kPath, kNothing, kUnread };

struct CheckCase {
  Request request;
  int result;
  Shows shows;
  const char* word;
  const char* message;
};
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.message; }

class ConcludeTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ConcludeTest, SaysWhatTheListShows) {
  int reads = 0;
  const Outcome outcome =
      InterpretResult(GetParam().request, GetParam().result, Timing::kAnswered, "/p", [&](ListKind list) {
        ++reads;
        EXPECT_EQ(list, GetParam().request.list);
        Listing listing;
        listing.answered = GetParam().shows != Shows::kUnread;
        if (GetParam().shows == Shows::kPath) listing.entries = {"/other", "/p"};
        return listing;
      });
  EXPECT_EQ(reads, 1);
  EXPECT_STREQ(WordOf(outcome.status), GetParam().word);
  EXPECT_EQ(outcome.message, GetParam().message);
}

const CheckCase kChecks[] = {
    CheckCase{kObjectAdd, 0, Shows::kPath, "added",
              "the driver's answer was not recognised; the list shows the path under control"},
    CheckCase{kObjectAdd, 0, Shows::kNothing, "unrecognised",
              "the driver's answer was not recognised; the list does not show the path under "
              "control"},
    CheckCase{kObjectAdd, 0, Shows::kUnread, "unrecognised",
              "the driver's answer was not recognised; the list could not be read"},
    CheckCase{kObjectRemove, 0, Shows::kNothing, "removed",
              "the driver's answer was not recognised; the list does not show the path under "
              "control"},
    CheckCase{kObjectRemove, 2, Shows::kNothing, "missing",
              "refused by the driver: wrong authorization code, or not under control; the list "
              "does not show the path under control"},
    CheckCase{kObjectRemove, 2, Shows::kPath, "refused",
              "refused by the driver: wrong authorization code, or not under control; the list "
              "still shows the path under control"},
    CheckCase{kProcessAdd, 0, Shows::kPath, "added",
              "the driver's answer was not recognised; the list shows the path as a trusted "
              "process"},
    CheckCase{kProcessRemove, 2, Shows::kNothing, "missing",
              "not removed: wrong authorization code, not a trusted process, or an answer not "
              "recognised; the list does not show the path as a trusted process"},
    CheckCase{kNoCtrlAdd, 3, Shows::kPath, "added",
              "not added: the driver's answer was not recognised; the list shows the path as a "
              "non-controlled directory"},
    CheckCase{kNoCtrlRemove, 2, Shows::kPath, "refused",
              "not removed: not a non-controlled directory, or the driver's answer was not "
              "recognised; the list still shows the path as a non-controlled directory"},
};

INSTANTIATE_TEST_SUITE_P(Checks, ConcludeTest, ::testing::ValuesIn(kChecks));

TEST(ConcludeTest, ReadsNoListWhenTheResultTellsOrTheDriverIsGone) {
  int reads = 0;
  const ListReader read = [&](ListKind) {
    ++reads;
    return Listing{};
  };
  EXPECT_EQ(InterpretResult(kObjectAdd, 3, Timing::kAnswered, "/p", read).status, Status::kExists);
  EXPECT_EQ(InterpretResult(kObjectAdd, 0, Timing::kAtOnce, "/p", read).status, Status::kUnreachable);
  EXPECT_EQ(InterpretResult(kNoCtrlAdd, 3, Timing::kTimedOut, "/p", read).status, Status::kNoAnswer);
  // No list shows an authorization code.
  EXPECT_EQ(InterpretResult(kObjectRekey, 0, Timing::kAnswered, "/p", read).status, Status::kRefused);
  EXPECT_EQ(reads, 0);
}

TEST(ApplyIdempotenceTest, CountsWhatIsSoAlreadyAsDoneOnlyWhenIdempotent) {
  const Outcome exists = Said(Status::kExists, "already under control");
  const Outcome missing = Said(Status::kMissing, "no such controlled object");
  EXPECT_EQ(ApplyIdempotence(exists, kObjectAdd, true).status, Status::kUnchanged);
  EXPECT_EQ(ApplyIdempotence(exists, kObjectAdd, false).message, "already under control");
  // The driver said "exists" without looking at the code: saying so keeps
  // "unchanged" from reading as "the code is right".
  EXPECT_EQ(ApplyIdempotence(exists, kObjectAdd, true).message,
            "already under control; the code given was not checked");
  EXPECT_EQ(ApplyIdempotence(exists, kProcessAdd, true).message,
            "already under control; the code given was not checked");
  const Outcome exempt = Said(Status::kExists, "already a non-controlled directory");
  EXPECT_EQ(ApplyIdempotence(exempt, kNoCtrlAdd, true).message, exempt.message);
  EXPECT_EQ(ApplyIdempotence(exists, kObjectAdd, false).status, Status::kExists);
  EXPECT_EQ(ApplyIdempotence(missing, kNoCtrlRemove, true).status, Status::kUnchanged);
  // A rekey of an object that is not there did not do what was asked.
  EXPECT_EQ(ApplyIdempotence(missing, kObjectRekey, true).status, Status::kMissing);
  EXPECT_TRUE(IsDone(Status::kUnchanged));
}

}  // namespace
}  // namespace kelvane::frontend
