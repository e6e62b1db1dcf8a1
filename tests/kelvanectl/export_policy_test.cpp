// The policy that export writes: every entry that apply reads back as the
// same bytes stands in it, under its list's one label; the others are left
// out as comments.
#include "tools/kelvanectl/export_policy.h"

#include <gtest/gtest.h>

#include "tools/frontend/paths.h"
#include "tools/kelvanectl/desired_state.h"

namespace kelvane::ctl {
namespace {

TEST(ExportPolicyTest, WritesWhatApplyReadsBackAndLeavesOutTheRest) {
  frontend::Listing lists[3];
  // /srv/报告 in code page 936; the policy holds it as this system's code
  // page reads it (under Wine the code page follows the locale).
  constexpr char kHeld[] = "/srv/\xB1\xA8\xB8\xE6";
  const std::string held = frontend::PathText(kHeld);
  lists[0].entries = {"C:\\it's", kHeld};
  lists[1].entries = {"/usr/bin/tool", "/usr/bin/tool"};
  // The last holds a byte that is no text: a lead byte cut off.
  lists[2].entries = {"/tmp/trail/", "relative", "/tmp/a\x1b[2J", "C:\\temp", "/tmp/\x81"};
  const ExportedPolicy policy =
      ExportPolicy({ListKind::kObjects, ListKind::kProcesses, ListKind::kNoCtrl}, lists);

  DesiredState state;
  const Failure failure = ParseDesiredState(policy.text, "e.toml", &state);
  ASSERT_FALSE(failure) << failure.message.english << "\n" << policy.text;
  const struct {
    ListKind list;
    const char* path;
    const char* label;
  } kKept[] = {
      {ListKind::kObjects, "C:\\it's", "objects"},
      {ListKind::kObjects, held.c_str(), "objects"},
      {ListKind::kProcesses, "/usr/bin/tool", "processes"},
      {ListKind::kNoCtrl, "C:\\temp", ""},
      {ListKind::kNoCtrl, "$'/tmp/\\x81'", ""},  // named as the lists show it
  };
  ASSERT_EQ(state.entries.size(), std::size(kKept)) << policy.text;
  for (size_t i = 0; i < std::size(kKept); ++i) {
    EXPECT_EQ(state.entries[i].list, kKept[i].list);
    EXPECT_EQ(state.entries[i].path, kKept[i].path);
    EXPECT_EQ(state.entries[i].label, kKept[i].label);
  }
  // A duplicate, a trailing separator, a relative path, a control character
  // (escaped): each named, and a comment in the file.
  const std::vector<std::string> leftOut{"/usr/bin/tool", "/tmp/trail/", "relative",
                                         "$'/tmp/a\\e[2J'"};
  EXPECT_EQ(policy.leftOut, leftOut);
  EXPECT_NE(policy.text.find("\n# Left out: no policy can name exempt $'/tmp/a\\e[2J' as it "
                             "stands.\n"),
            std::string::npos);
  EXPECT_NE(policy.text.find("# Controlled objects: 2, under the label objects.\n"),
            std::string::npos);
}

TEST(ExportPolicyTest, WritesTheListsAskedForAlone) {
  frontend::Listing lists[3];
  lists[2].entries = {"/tmp/a"};
  const ExportedPolicy policy = ExportPolicy({ListKind::kNoCtrl}, lists);
  EXPECT_EQ(policy.text.find("[[object]]"), std::string::npos);
  EXPECT_EQ(policy.text.find("Controlled objects"), std::string::npos);
  EXPECT_NE(policy.text.find("# Non-controlled directories: 1.\n\n[[exempt]]\npath = '/tmp/a'\n"),
            std::string::npos);
}

}  // namespace
}  // namespace kelvane::ctl
