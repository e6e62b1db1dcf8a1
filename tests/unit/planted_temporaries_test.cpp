// What another process of the same user plants at a temporary name of the
// list export files is never written through: the call puts a file of its
// own in its place. What it puts at the export name just after the move is
// never taken for the list written.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/system_directory_test.h"

namespace kelvane {
namespace {

using testing::Snapshot;
using testing::SystemDirectoryTest;

// What a process of the same user may plant at a temporary name, and what
// it would have the list written into.
enum class Planted { kHardLink, kFifo, kEmptyFolder, kAnotherUsersFile };
const char* NameOf(Planted planted) {
  static const char* const kNames[] = {"HardLink", "Fifo", "EmptyFolder", "AnotherUsersFile"};
  return kNames[static_cast<int>(planted)];
}
void PrintTo(Planted value, std::ostream* out) { *out << NameOf(value); }

class PlantedTemporaryTest : public SystemDirectoryTest,
                             public ::testing::WithParamInterface<Planted> {};

TEST_P(PlantedTemporaryTest, IsReplacedByAFileOfTheCallsOwn) {
  const std::string victim = PathOf("victim");
  const std::string planted = PathOf("notctrl.tmp0");
  Write("victim", "not yours");
  switch (GetParam()) {
    case Planted::kHardLink:
      ASSERT_EQ(link(victim.c_str(), planted.c_str()), 0);
      break;
    case Planted::kFifo:
      ASSERT_EQ(mkfifo(planted.c_str(), 0600), 0);
      break;
    case Planted::kEmptyFolder:
      ASSERT_EQ(mkdir(planted.c_str(), 0700), 0);
      break;
    case Planted::kAnotherUsersFile:
      if (geteuid() != 0) GTEST_SKIP() << "only root gives files away";
      Write("notctrl.tmp0", "theirs");
      ASSERT_EQ(chown(planted.c_str(), 65534, 65534), 0);
      break;
  }
  fake.ScriptList(Snapshot({{0, "C:\\New"}}));

  char* snapshot = AddGetNoCtrlFileList();
  EXPECT_NE(snapshot, nullptr);
  FreeFileList(snapshot);
  EXPECT_EQ(Read("notctrl.data"), "C:\\New\r\n");
  EXPECT_EQ(Read("victim"), "not yours");
  struct stat exported {};
  ASSERT_EQ(lstat(PathOf("notctrl.data").c_str(), &exported), 0);
  EXPECT_EQ(exported.st_nlink, 1u);
  EXPECT_EQ(exported.st_uid, geteuid());
  EXPECT_EQ(Files(), (std::vector<std::string>{"notctrl.data", "victim"}));
}

INSTANTIATE_TEST_SUITE_P(Plants, PlantedTemporaryTest,
                         ::testing::Values(Planted::kHardLink, Planted::kFifo,
                                           Planted::kEmptyFolder, Planted::kAnotherUsersFile),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

// Another process puts its own file at the temporary name while the call
// writes, or just before the move, keeping the file written under another
// name: its file never passes for the list.
struct Swap {
  const char* name;
  fake::Call before;
  bool keepsTheFileWritten;
  const char* exported;  // the export file after the call
};
void PrintTo(const Swap& value, std::ostream* out) { *out << value.name; }

class SwappedTemporaryTest : public SystemDirectoryTest,
                             public ::testing::WithParamInterface<Swap> {};

TEST_P(SwappedTemporaryTest, IsNeitherMovedIntoPlaceUnseenNorReportedAsTheList) {
  const Swap& swap = GetParam();
  Write("notctrl.data", "old\r\n");
  Write("theirs", "not the list\r\n");
  fake.Before(swap.before, [&] {
    const std::string temporary = PathOf("notctrl.tmp0");
    if (swap.keepsTheFileWritten) {
      ASSERT_EQ(rename(temporary.c_str(), PathOf("kept").c_str()), 0);
    }
    ASSERT_EQ(rename(PathOf("theirs").c_str(), temporary.c_str()), 0);
  });
  fake.ScriptList(Snapshot({{0, "C:\\New"}}));

  EXPECT_EQ(AddGetNoCtrlFileList(), nullptr);
  EXPECT_EQ(Read("notctrl.data"), swap.exported);
  EXPECT_FALSE(Read("notctrl.tmp0")) << "nothing left at the temporary name";
}

INSTANTIATE_TEST_SUITE_P(Swaps, SwappedTemporaryTest,
                         ::testing::Values(Swap{"WhileWriting", fake::Call::kFlushFileBuffers,
                                                false, "old\r\n"},
                                           Swap{"KeepingTheFileWrittenWhileWriting",
                                                fake::Call::kFlushFileBuffers, true, "old\r\n"},
                                           Swap{"KeepingTheFileWrittenBeforeTheMove",
                                                fake::Call::kMoveFileEx, true, "not the list\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another process puts a file at the export name just after the move: a
// newer export file of another caller, with the file written left nameless,
// is the list in place; any other file is not, and the call says so.
struct Replacement {
  const char* name;
  bool keepsTheFileWritten;
  bool listed;
};
void PrintTo(const Replacement& value, std::ostream* out) { *out << value.name; }

class ReplacedExportFileTest : public SystemDirectoryTest,
                               public ::testing::WithParamInterface<Replacement> {};

TEST_P(ReplacedExportFileTest, IsTheListOnlyWhenAnotherCallerReplacedIt) {
  const Replacement& replacement = GetParam();
  Write("newer", "C:\\Newer\r\n");
  fake.AfterMove([&] {
    const std::string exported = PathOf("notctrl.data");
    if (replacement.keepsTheFileWritten) {
      ASSERT_EQ(rename(exported.c_str(), PathOf("kept").c_str()), 0);
    }
    ASSERT_EQ(rename(PathOf("newer").c_str(), exported.c_str()), 0);
  });
  fake.ScriptList(Snapshot({{0, "C:\\New"}}));

  char* snapshot = AddGetNoCtrlFileList();
  EXPECT_EQ(snapshot != nullptr, replacement.listed);
  FreeFileList(snapshot);
  EXPECT_EQ(Read("notctrl.data"), "C:\\Newer\r\n");
}

INSTANTIATE_TEST_SUITE_P(Replacements, ReplacedExportFileTest,
                         ::testing::Values(Replacement{"ByAnotherCaller", false, true},
                                           Replacement{"KeepingTheFileWritten", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The file at the export name after the move is told from the file written
// by its whole identity: a file that differs only in its volume (another
// volume's file), or only in the high half of its index (a new file in a
// removed one's place, on NTFS), is another file.
struct Likeness {
  const char* name;
  void (*differ)(BY_HANDLE_FILE_INFORMATION* information);
};
void PrintTo(const Likeness& value, std::ostream* out) { *out << value.name; }

class LookalikeExportFileTest : public SystemDirectoryTest,
                                public ::testing::WithParamInterface<Likeness> {};

TEST_P(LookalikeExportFileTest, IsNotTakenForTheFileWritten) {
  Write("theirs", "not the list\r\n");
  fake.AfterMove([&] {
    ASSERT_EQ(rename(PathOf("notctrl.data").c_str(), PathOf("kept").c_str()), 0);
    ASSERT_EQ(rename(PathOf("theirs").c_str(), PathOf("notctrl.data").c_str()), 0);
  });
  // Theirs reports the identity of the file written, but for one field.
  BY_HANDLE_FILE_INFORMATION written{};
  fake.OnFileInformation([&](const std::string& openedAs, BY_HANDLE_FILE_INFORMATION* information) {
    if (openedAs.find("notctrl.tmp") != std::string::npos) {
      written = *information;
    } else if (openedAs.find("notctrl.data") != std::string::npos) {
      information->dwVolumeSerialNumber = written.dwVolumeSerialNumber;
      information->nFileIndexHigh = written.nFileIndexHigh;
      information->nFileIndexLow = written.nFileIndexLow;
      GetParam().differ(information);
    }
  });
  fake.ScriptList(Snapshot({{0, "C:\\New"}}));

  EXPECT_EQ(AddGetNoCtrlFileList(), nullptr);
  EXPECT_EQ(Read("notctrl.data"), "not the list\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Likenesses, LookalikeExportFileTest,
    ::testing::Values(
        Likeness{"AnotherVolume",
                 [](BY_HANDLE_FILE_INFORMATION* information) {
                   information->dwVolumeSerialNumber ^= 1;
                 }},
        Likeness{"AnotherHighIndex",
                 [](BY_HANDLE_FILE_INFORMATION* information) { information->nFileIndexHigh ^= 1; }},
        Likeness{"AnotherLowIndex",
                 [](BY_HANDLE_FILE_INFORMATION* information) { information->nFileIndexLow ^= 1; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane
