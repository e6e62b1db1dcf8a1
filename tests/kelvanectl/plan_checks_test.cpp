// What apply checks of a plan before it sends anything: that no list would
// hold more than the driver can, and what a policy holds that its reader
// could miss.
#include <gtest/gtest.h>

#include <string>

#include "tools/frontend/paths.h"
#include "tools/kelvanectl/apply_plan.h"
#include "tools/kelvanectl/capacity.h"
#include "tools/kelvanectl/desired_state.h"
#include "tools/kelvanectl/policy_warnings.h"

namespace kelvane::ctl {
namespace {

// `count` entries "/held/N" in the list `list`.
void Hold(frontend::Listing (&lists)[3], ListKind list, size_t count) {
  for (auto& listing : lists) listing.answered = true;
  for (size_t i = 0; i < count; ++i)
    lists[static_cast<int>(list)].entries.push_back("/held/" + std::to_string(i));
}

// The plan of a policy of `count` exempt directories "/want/N", pruning
// the held entries beyond it when `prune`.
std::vector<PlannedEntry> Planned(const frontend::Listing (&lists)[3], size_t count, bool prune) {
  DesiredState state;
  std::vector<frontend::PathItem> paths;
  for (size_t i = 0; i < count; ++i) {
    const std::string path = "/want/" + std::to_string(i);
    state.entries.push_back({ListKind::kNoCtrl, path, "", "p.toml:1"});
    paths.push_back({path, path});
  }
  return Plan(state, paths, lists, prune, "");
}

TEST(CapacityTest, RefusesAPlanThatWouldOverfillAListOnceItsPrunesAreDone) {
  const struct {
    size_t held, wanted;
    bool prune;
    const char* refusal;  // none: within capacity
  } kCases[] = {
      {510, 5, false,
       "the non-controlled list holds at most 512; this policy needs 515: nothing was sent"},
      {510, 2, false, nullptr},
      {0, 513, false,
       "the non-controlled list holds at most 512; this policy needs 513: nothing was sent"},
      // The held entries are pruned first: only the policy's 512 are left.
      {512, 512, true, nullptr},
  };
  for (const auto& test : kCases) {
    frontend::Listing lists[3];
    Hold(lists, ListKind::kNoCtrl, test.held);
    const Failure failure = CheckPlanCapacity(Planned(lists, test.wanted, test.prune), lists);
    if (test.refusal == nullptr) {
      EXPECT_FALSE(failure) << test.held << " + " << test.wanted << ": " << failure.message.english;
    } else {
      EXPECT_EQ(failure.status, kExitData);
      EXPECT_EQ(failure.message.english, test.refusal);
    }
  }
}

TEST(CapacityTest, NamesTheListThatWouldOverflow) {
  frontend::Listing lists[3];
  Hold(lists, ListKind::kObjects, 512);
  DesiredState state;
  state.entries.push_back({ListKind::kObjects, "/new", "finance", "p.toml:1"});
  const Failure failure =
      CheckPlanCapacity(Plan(state, {{"/new", "/new"}}, lists, false, ""), lists);
  EXPECT_EQ(failure.message.english,
            "the controlled-object list holds at most 512; this policy needs 513: nothing was "
            "sent");
}

std::vector<std::string> Warnings(const std::string& text,
                                  const std::vector<std::string>& encoded) {
  DesiredState state;
  EXPECT_FALSE(ParseDesiredState(text, "p.toml", &state));
  std::vector<frontend::PathItem> paths;
  for (size_t i = 0; i < state.entries.size(); ++i) {
    paths.push_back(
        {state.entries[i].path, i < encoded.size() ? encoded[i] : state.entries[i].path});
  }
  return PolicyWarnings(state, paths);
}

TEST(PolicyWarningsTest, NamesWindowsPathsOfOneListThatDifferOnlyInCase) {
  EXPECT_EQ(Warnings("[[object]]\npath = 'C:\\Data\\x.doc'\nlabel = \"a\"\n"
                     "[[object]]\npath = 'c:\\data\\X.DOC'\nlabel = \"a\"\n",
                     {}),
            std::vector<std::string>{"p.toml:4: c:\\data\\X.DOC and C:\\Data\\x.doc (p.toml:1) "
                                     "differ only in case: on Windows they are the same file"});
  // POSIX paths are told apart by case; the same path in two lists is
  // another warning's business.
  EXPECT_TRUE(Warnings("[[exempt]]\npath = '/srv/A'\n[[exempt]]\npath = '/srv/a'\n", {}).empty());
  EXPECT_TRUE(
      Warnings("[[exempt]]\npath = 'C:\\A'\n[[process]]\npath = 'c:\\a'\nlabel = \"a\"\n", {})
          .empty());
}

TEST(PolicyWarningsTest, NamesAnObjectThatCtrlDataLeavesOut) {
  // 武汉硚口: 硚 is B3 7E in code page 936.
  const std::string gbk = "C:\\\xCE\xE4\xBA\xBA\xB3\x7E\xBF\xDA";
  EXPECT_EQ(Warnings("[[object]]\npath = 'C:\\武汉硚口'\nlabel = \"a\"\n", {gbk}),
            std::vector<std::string>{"p.toml:1: C:\\武汉硚口 holds the byte 0x7E in the code "
                                     "page: ctrl.data, the list's export file, will leave it out"});
  EXPECT_EQ(Warnings("[[object]]\npath = 'C:\\PROGRA~1'\nlabel = \"a\"\n", {}).size(), 1u);
  // pactrl.data and notctrl.data hold every entry.
  EXPECT_TRUE(Warnings("[[process]]\npath = 'C:\\PROGRA~1'\nlabel = \"a\"\n"
                       "[[exempt]]\npath = 'C:\\PROGRA~2'\n",
                       {})
                  .empty());
}

}  // namespace
}  // namespace kelvane::ctl
