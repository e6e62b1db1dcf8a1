// What the tool shows: a batch's lines, summary and JSON, an apply's
// summary, the progress bar's estimate, the lists and status as text and
// JSON, and a stop before a command ran.
#include <gtest/gtest.h>

#include "tests/support/scripted_batch.h"
#include "tools/kelvanectl/apply_report.h"
#include "tools/kelvanectl/batch_report.h"
#include "tools/kelvanectl/exit_code.h"
#include "tools/kelvanectl/failure_report.h"
#include "tools/kelvanectl/list_report.h"
#include "tools/kelvanectl/progress.h"

namespace kelvane::ctl {
namespace {

using frontend::ScriptedBatch;

// Four runs cover the ways a batch ends: all done, stopped at a failure, continued past failures
// and interrupted. The exit code comes from the first failure, or from the interruption when
// nothing failed.
TEST(BatchReportTest, SumsUpABatchAndGivesTheExitCodeOfItsFirstFailure) {
  ScriptedBatch all({frontend::kAdded, frontend::kAdded, frontend::kAdded});
  const frontend::BatchResult done = all.Run();
  EXPECT_EQ(SummaryLine(done), "Processed 3 paths: 3 done, 0 failed");
  EXPECT_EQ(ExitCodeOf(done), kExitDone);

  // The second path fails and the third is not tried: 2 of 3 processed, 1 done, 1 failed and 3 - 2
  // = 1 left.
  ScriptedBatch stopped({frontend::kAdded, frontend::kExists, frontend::kAdded});
  const frontend::BatchResult failed = stopped.Run();
  EXPECT_EQ(SummaryLine(failed),
            "Processed 2 of 3 paths: 1 done, 1 failed, 1 not processed "
            "(stopped at the first failure; --keep-going goes on)");
  EXPECT_EQ(ExitCodeOf(failed), kExitExists);

  // With the last argument true the batch goes on after a failure. It meets refused first and
  // exists later, and the earlier one decides the exit code.
  ScriptedBatch kept({frontend::kRefused, frontend::kAdded, frontend::kExists}, std::string::npos,
                     true);
  EXPECT_EQ(ExitCodeOf(kept.Run()), kExitRefused);

  // The second argument interrupts the run after one path. What was processed succeeded, yet the
  // exit code must not be that of a finished batch.
  ScriptedBatch interrupted({frontend::kAdded, frontend::kAdded, frontend::kAdded}, 1);
  const frontend::BatchResult cut = interrupted.Run();
  EXPECT_EQ(SummaryLine(cut),
            "Processed 1 of 3 paths: 1 done, 0 failed, 2 not processed (interrupted)");
  EXPECT_EQ(ExitCodeOf(cut), kExitInterrupted);
}

TEST(BatchReportTest, GivesTheDriverThatStallsTheExitCodeOfOneThatIsGone) {
  ScriptedBatch stalled({frontend::kUnknown});
  // The timing is what tells a stall from an answer that was not understood, as the status is
  // kUnknown either way. It has to be set before Run.
  stalled.timing[0] = frontend::Timing::kTimedOut;
  EXPECT_EQ(ExitCodeOf(stalled.Run()), kExitUnreachable);
}

TEST(BatchReportTest, NumbersItemLinesOnlyInABatch) {
  const frontend::PathItem item{"/srv/\xE6\x96\x87", "/srv/\xCE\xC4"};
  const frontend::ItemResult result{
      &item, {1, frontend::Said(frontend::Status::kAdded, "put under control")}};
  EXPECT_EQ(ItemLine(0, 1, result), "/srv/\xE6\x96\x87: put under control");
  EXPECT_EQ(ItemLine(1, 12, result), "[2/12] /srv/\xE6\x96\x87: put under control");
}

// /p2 was not reached: it has no element in results and shows up only as the difference between
// total 3 and processed 2.
TEST(BatchReportTest, WritesTheBatchAsJson) {
  ScriptedBatch script({frontend::kAdded, frontend::kExists, frontend::kAdded});
  EXPECT_EQ(
      BatchJson("object add", script.Run()),
      "{\"command\":\"object add\",\"results\":["
      "{\"path\":\"/p0\",\"status\":\"added\",\"result\":1,\"message\":\"put under control\"},"
      "{\"path\":\"/p1\",\"status\":\"exists\",\"result\":3,"
      "\"message\":\"already under control\"}],"
      "\"summary\":{\"total\":3,\"processed\":2,\"done\":1,\"failed\":1,"
      "\"stopped\":\"failure\"}}");
}

TEST(ProgressTest, EstimatesTheTimeLeft) {
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  EXPECT_EQ(EstimateLeft(0, 5, milliseconds(0)), seconds(5));     // a second each, to begin with
  // 2200 ms for 2 items is 1100 ms each; the 3 left take 3300 ms, given as 3 s.
  EXPECT_EQ(EstimateLeft(2, 5, milliseconds(2200)), seconds(3));  // 3.3 s
  // One item took 1003 ms, so two more take 2006 ms. Rounding up would show 3 s for a run that
  // needs barely more than 2.
  EXPECT_EQ(EstimateLeft(1, 3, milliseconds(1003)), seconds(2));  // not 3 for 2.006 s
  EXPECT_EQ(EstimateLeft(5, 5, milliseconds(5100)), seconds(0));
}

// The largest unit decides the form: from a minute on, the smaller unit is padded to two digits,
// and from an hour on the seconds are dropped, as 3720 s is 1 h 02 min.
TEST(ProgressTest, FormatsDurationsAndTheBar) {
  using std::chrono::seconds;
  EXPECT_EQ(FormatDuration(seconds(59)), "59 s");
  EXPECT_EQ(FormatDuration(seconds(125)), "2 min 05 s");
  EXPECT_EQ(FormatDuration(seconds(3720)), "1 h 02 min");
  // The bar has 20 cells, of which 3/12 * 20 = 5 are filled.
  EXPECT_EQ(FormatBar(3, 12, seconds(9)), "[#####---------------] 3/12, about 9 s left");
  EXPECT_EQ(FormatBar(12, 12, seconds(0)), "[####################] 12/12, about 0 s left");
}

// The transient line is blanked by the columns it took: by its bytes, a
// Chinese line of 40 columns would blank 60, wrap an 80-column terminal
// and leave the next line one lower each time.
TEST(ProgressTest, CountsTheColumnsATerminalDraws) {
  const struct {
    const char* text;
    size_t columns;
  } cases[] = {
      {"", 0},
      {"[##--] 3/12", 11},
      {"\xE7\xAD\x89\xE5\xBE\x85", 4},                // 等待
      {"\xEF\xBC\x88\xE7\xA7\x92\xEF\xBC\x89 s", 8},  // （秒） s
      {"/srv/caf\xC3\xA9", 9},                        // é is one column
      {"\xED\x95\x9C/\xE3\x81\x82", 5},               // 한/あ
      {"\xF0\x9F\x98\x80!", 3},                       // an emoji is two
      {"\xF0\xA0\x80\x80", 2},                        // U+20000, beyond the BMP
  };
  for (const auto& c : cases) EXPECT_EQ(Columns(c.text), c.columns) << c.text;
}

TEST(ListReportTest, ShowsEntriesOrNothingWhenTheListWasNotRead) {
  ShownList shown{true, {"C:\\\xD6\xD0\xCE\xC4", "/srv"}, ""};  // C:\中文 in GBK
  EXPECT_EQ(ListText(ListKind::kObjects, shown),
            "Controlled objects (2):\n  C:\\\xE4\xB8\xAD\xE6\x96\x87\n  /srv\n");
  EXPECT_EQ(ListJson(ListKind::kObjects, shown),
            "{\"command\":\"object list\",\"status\":\"listed\",\"message\":\"the driver "
            "answered\",\"count\":2,\"entries\":[\"C:\\\\\xE4\xB8\xAD\xE6\x96\x87\",\"/srv\"]}");
  EXPECT_EQ(ListText(ListKind::kNoCtrl, ShownList{true, {}, ""}),
            "Non-controlled directories: none\n");

  // Not "none": nothing is known of the list.
  EXPECT_EQ(ListText(ListKind::kProcesses, ShownList{}), "");
  EXPECT_EQ(ListJson(ListKind::kProcesses, ShownList{}),
            "{\"command\":\"process list\",\"status\":\"unreachable\",\"message\":\"" +
                std::string(kNoListAnswer) + "\",\"count\":null,\"entries\":null}");
  // Not the driver's fault: the list file could not be written.
  EXPECT_EQ(ListJson(ListKind::kProcesses, ShownList{false, {}, "the folder is open"}),
            "{\"command\":\"process list\",\"status\":\"export-blocked\",\"message\":\"the "
            "library could write no list file into the system directory\",\"count\":null,"
            "\"entries\":null}");
}

// A hostile entry cannot forge a line, hide itself behind CR or drive the
// terminal: text shows its controls as escapes; JSON keeps the exact bytes.
TEST(ListReportTest, ShowsControlCharactersOfEntriesEscaped) {
  ShownList shown{
      true, {"/srv/evil-exempt\r/home/shared", "/a\r\n  /forged", "/x\x1B]52;c;aGk=\x07"}, ""};
  EXPECT_EQ(ListText(ListKind::kNoCtrl, shown),
            "Non-controlled directories (3):\n"
            "  $'/srv/evil-exempt\\r/home/shared'\n"
            "  $'/a\\r\\n  /forged'\n"
            "  $'/x\\e]52;c;aGk=\\x07'\n");
  const frontend::PathItem item{"/a\r\n/b", "/a\r\n/b"};
  const frontend::ItemResult result{&item, {1, frontend::Said(frontend::Status::kAdded, "added")}};
  EXPECT_EQ(ItemLine(0, 1, result), "$'/a\\r\\n/b': added");
  EXPECT_NE(ListJson(ListKind::kNoCtrl, shown).find("\"/a\\r\\n  /forged\""), std::string::npos);
}

TEST(ListReportTest, EscapesWhatJsonCannotHoldAsItIs) {
  ShownList shown{true, {"c:\\d\"\n\t\x01"}, ""};
  EXPECT_NE(ListJson(ListKind::kObjects, shown).find("\"entries\":[\"c:\\\\d\\\"\\n\\t\\u0001\"]"),
            std::string::npos);
}

// Bytes that are no text in the code page once showed as U+FFFD alike:
// each is its own \xHH now, and JSON gives the bytes beside the text.
TEST(ListReportTest, TellsApartEntriesWhoseBytesAreNoText) {
  ShownList shown{true, {"/inv/a\xFE", "/inv/a\x81", "/inv/a", "/inv/$'a"}, ""};
  EXPECT_EQ(ListText(ListKind::kNoCtrl, shown),
            "Non-controlled directories (4):\n"
            "  $'/inv/a\\xfe'\n"
            "  $'/inv/a\\x81'\n"
            "  /inv/a\n"
            "  /inv/$'a\n");
  EXPECT_EQ(ListJson(ListKind::kNoCtrl, shown),
            "{\"command\":\"exempt list\",\"status\":\"listed\",\"message\":\"the driver "
            "answered\",\"count\":4,\"entries\":[\"$'/inv/a\\\\xfe'\",\"$'/inv/a\\\\x81'\",\"/inv/a\","
            "\"/inv/$'a\"],\"entries_hex\":[\"2f696e762f61fe\",\"2f696e762f6181\",null,null]}");
}

TEST(StatusTest, TellsEachStateByItsWordAndGivesCountsOnlyWhenServing) {
  DriverStatus status;
  status.library = "/lib/libkelvane.so";
  status.counts[0] = 3;  // read before a later list gave no answer: not shown
  const struct {
    DriverState state;
    const char* word;
    std::string message;
    ExitCode exit;
  } kStates[] = {
      {DriverState::kAbsent, "absent", "no driver serves the device", kExitAbsent},
      {DriverState::kNotAnswering, "not-answering", kNoListAnswer, kExitUnreachable},
  };
  for (const auto& state : kStates) {
    status.state = state.state;
    EXPECT_EQ(StatusText(status),
              std::string(state.word) + ": " + state.message + "\nLibrary: /lib/libkelvane.so\n");
    EXPECT_EQ(StatusJson(status), "{\"command\":\"status\",\"status\":\"" +
                                      std::string(state.word) + "\",\"message\":\"" +
                                      state.message +
                                      "\",\"library\":\"/lib/libkelvane.so\",\"counts\":null}");
    EXPECT_EQ(ExitCodeOf(state.state), state.exit);
  }
  status.state = DriverState::kServing;
  status.counts[2] = 1;
  EXPECT_EQ(StatusText(status),
            "serving: the driver answered\n  Controlled objects: 3\n  Trusted processes: 0\n"
            "  Non-controlled directories: 1\nLibrary: /lib/libkelvane.so\n");
  EXPECT_EQ(StatusJson(status),
            "{\"command\":\"status\",\"status\":\"serving\",\"message\":\"the driver "
            "answered\",\"library\":\"/lib/libkelvane.so\",\"counts\":{\"object\":3,\"process\":"
            "0,\"exempt\":1}}");
  EXPECT_EQ(ExitCodeOf(status.state), kExitDone);
}

// The message as shown may be in any language; JSON keeps the English.
TEST(FailureReportTest, NamesTheCommandTheStopAndTheExitCode) {
  Invocation invocation;
  EXPECT_EQ(FailureJson(invocation, {kExitUsage, {"no command given", "未给出命令"}}),
            "{\"command\":null,\"status\":\"usage\",\"message\":\"no command given\",\"exit\":64}");
  invocation.command = frontend::Request{ListKind::kObjects, frontend::Action::kAdd};
  EXPECT_EQ(FailureJson(invocation, {kExitUnreachable, {"nothing was sent", "未发送任何请求"}}),
            "{\"command\":\"object add\",\"status\":\"unreachable\",\"message\":\"nothing was "
            "sent\",\"exit\":69}");
}

// A rotated process whose remove went through and whose add failed: the
// list changed, so the run must not say nothing did, in text or JSON.
TEST(ApplyReportTest, CountsAProcessRemovedAndNotAddedAgainAsChanged) {
  const std::vector<PlannedEntry> plan = {
      {ListKind::kProcesses, {"/usr/bin/backup", "/usr/bin/backup"}, "backup", Step::kReadmit}};
  struct Case {
    bool removedFirst;
    bool changed;
    const char* summary;
    const char* json;
  } const kCases[] = {
      {true, true, "Applied f.toml: 1 changed, 0 unchanged, 0 drift, 1 failed\n",
       "\"summary\":{\"total\":1,\"sent\":1,\"changed\":1,"},
      {false, false, "Applied f.toml: 0 changed, 0 unchanged, 0 drift, 1 failed\n",
       "\"summary\":{\"total\":1,\"sent\":1,\"changed\":0,"},
  };
  for (const Case& c : kCases) {
    SentPlan sent;
    sent.planned = {0};
    sent.items = {plan[0].path};
    sent.batch.total = 1;
    sent.batch.stop = frontend::Stop::kFailure;
    frontend::Sent failedAdd{2, frontend::Said(frontend::Status::kRefused, "refused")};
    failedAdd.removedFirst = c.removedFirst;
    sent.batch.results = {{&sent.items[0], failedAdd}};

    Invocation invocation;
    testing::internal::CaptureStdout();
    const Applied text = ReportApply(invocation, "f.toml", plan, sent);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.summary);
    EXPECT_EQ(text.changed, c.changed);
    EXPECT_NE(text.exit, kExitDone);

    invocation.json = true;
    testing::internal::CaptureStdout();
    const Applied json = ReportApply(invocation, "f.toml", plan, sent);
    const std::string document = testing::internal::GetCapturedStdout();
    EXPECT_NE(document.find(c.changed ? "\"changed\":true," : "\"changed\":false,"),
              std::string::npos)
        << document;
    EXPECT_NE(document.find(c.json), std::string::npos) << document;
    EXPECT_EQ(json.changed, c.changed);
  }
}

}  // namespace
}  // namespace kelvane::ctl
