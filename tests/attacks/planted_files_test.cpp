// Another user's hand in the root: folders and a state that others may
// write, files planted where the daemon or the library writes, a FIFO for
// a state, and the stop signals while the daemon starts.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "base/unique_descriptor.h"
#include "kelvane.h"
#include "tests/attacks/attack_test.h"
#include "tests/support/daemon_process.h"
#include "wire/control_codes.h"
#include "wire/lists.h"
#include "wire/reply_texts.h"
#include "wire/requests.h"

namespace kelvane {
namespace {

using testing::AttackTest;
using testing::PathCommand;

constexpr int kRefused = 71;   // kelvaned's exit code when it will not serve the root
constexpr int kBadState = 65;  // ... when the state is not one it can read
constexpr uid_t kNobody = 65534;

ino_t InodeOf(const std::filesystem::path& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

class PlantedFileTest : public AttackTest {
 protected:
  // A root the daemon made, with a state holding one entry.
  void MakeRoot() {
    StartDaemon();
    ASSERT_EQ(PathCommand(Connect(), ioctl::kAddNoCtrl, "C:\\Temp"), reply::kAddNoCtrlSucceeded);
    ASSERT_EQ(StopDaemon(), 0);
  }
  std::filesystem::path Victim() const { return root().parent_path() / "victim"; }
  void WriteVictim() const { std::ofstream(Victim()) << "not yours"; }
  std::string VictimBytes() const { return ReadFile(Victim()); }
};

// Something another user could do to the root, and the file it names.
struct Weakening {
  const char* name;
  const char* file;  // below the root; "" for the root itself
  bool chown;        // gives it to another user instead of opening its mode
  mode_t mode;
};
// Names the case in test names and failure messages.
void PrintTo(const Weakening& value, std::ostream* out) { *out << value.name; }

class WeakRootTest : public PlantedFileTest, public ::testing::WithParamInterface<Weakening> {};

TEST_P(WeakRootTest, IsRefusedWithWhatToFix) {
  const Weakening& weakening = GetParam();
  if (weakening.chown && geteuid() != 0) GTEST_SKIP() << "only root gives files away";
  MakeRoot();
  const std::filesystem::path path = weakening.file[0] != '\0' ? root() / weakening.file : root();
  const std::string state = ReadFile(StatePath());
  if (weakening.chown) {
    ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  } else {
    ASSERT_EQ(chmod(path.c_str(), weakening.mode), 0);
  }

  EXPECT_EQ(RunDaemon(), kRefused);
  const std::string log = DaemonLog();
  EXPECT_NE(log.find(path.string() + " "), std::string::npos) << log;
  EXPECT_NE(log.find(weakening.chown ? "chown" : "chmod go-w"), std::string::npos) << log;
  EXPECT_FALSE(std::filesystem::exists(SocketPath())) << "nothing served";
  EXPECT_EQ(ReadFile(StatePath()), state) << "the state is untouched";
}

INSTANTIATE_TEST_SUITE_P(
    Roots, WeakRootTest,
    ::testing::Values(Weakening{"RootWritableByOthers", "", false, 0777},
                      Weakening{"RootWritableByGroup", "", false, 0770},
                      Weakening{"DevicesWritableByOthers", "dev", false, 0703},
                      Weakening{"System32WritableByGroup", "system32", false, 0720},
                      Weakening{"StateWritableByOthers", "driver.state", false, 0606},
                      Weakening{"StateWritableByGroup", "driver.state", false, 0660},
                      Weakening{"RootOfAnotherUser", "", true, 0},
                      Weakening{"System32OfAnotherUser", "system32", true, 0},
                      Weakening{"StateOfAnotherUser", "driver.state", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlantedFileTest, FoldersAreTheOwnersAloneWhateverTheUmask) {
  const mode_t umaskBefore = umask(0);
  StartDaemon();
  umask(umaskBefore);
  for (const auto& folder : {root(), root() / "dev", root() / "system32"}) {
    struct stat status {};
    ASSERT_EQ(lstat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u) << folder;
  }
}

// What may stand at the daemon's temporary state file before it writes the state whole.
enum class Plant { kSymbolicLink, kFileHeldOpen };
// Names the case in test names and failure messages.
const char* NameOf(Plant plant) {
  return plant == Plant::kSymbolicLink ? "SymbolicLink" : "FileHeldOpen";
}
void PrintTo(Plant value, std::ostream* out) { *out << NameOf(value); }

class PlantedStateTemporaryTest : public PlantedFileTest,
                                  public ::testing::WithParamInterface<Plant> {};

TEST_P(PlantedStateTemporaryTest, IsNeitherWrittenThroughNorKept) {
  MakeRoot();
  const std::filesystem::path temporary = StatePath().string() + ".tmp";
  WriteVictim();
  UniqueDescriptor held;
  if (GetParam() == Plant::kSymbolicLink) {
    std::filesystem::create_symlink(Victim(), temporary);
  } else {
    held.reset(open(temporary.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_TRUE(held);
  }

  StartDaemon();  // which writes the state whole
  EXPECT_EQ(PathCommand(Connect(), ioctl::kAddNoCtrl, "C:\\Data"), reply::kAddNoCtrlSucceeded);
  EXPECT_EQ(VictimBytes(), "not yours");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(StatePath())));
  if (held) {
    // Still open, the planted file keeps its inode number to itself.
    struct stat status {};
    EXPECT_EQ(fstat(held.get(), &status), 0);
    EXPECT_NE(InodeOf(StatePath()), status.st_ino) << "the state is a file of the daemon's making";
    EXPECT_EQ(status.st_size, 0) << "nothing written to the file held open";
  }
}

INSTANTIATE_TEST_SUITE_P(Plants, PlantedStateTemporaryTest,
                         ::testing::Values(Plant::kSymbolicLink, Plant::kFileHeldOpen),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

TEST_F(PlantedFileTest, ALinkAtAnExportTemporaryFileIsNotWrittenThrough) {
  StartDaemon();
  ASSERT_EQ(PathCommand(Connect(), ioctl::kAddNoCtrl, "C:\\Temp"), reply::kAddNoCtrlSucceeded);
  WriteVictim();
  std::filesystem::create_symlink(Victim(), root() / "system32" / "notctrl.tmp0");

  char* snapshot = AddGetNoCtrlFileList();
  ASSERT_NE(snapshot, nullptr);
  FreeFileList(snapshot);
  EXPECT_EQ(VictimBytes(), "not yours");
  EXPECT_EQ(ExportFile("notctrl.data"), "C:\\Temp\r\n");
}

// A system folder opened to the group once the daemon serves: another user
// could plant what becomes the export file, so the list call writes none.
TEST_F(PlantedFileTest, ASystemFolderOpenedLaterIsNotWrittenInto) {
  StartDaemon();
  ASSERT_EQ(PathCommand(Connect(), ioctl::kAddNoCtrl, "C:\\Temp"), reply::kAddNoCtrlSucceeded);
  ASSERT_EQ(chmod((root() / "system32").c_str(), 0770), 0);

  EXPECT_EQ(AddGetNoCtrlFileList(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(root() / "system32" / "notctrl.data"));
}

// A root in a folder that another user may change: they could move the
// root away and put their own in its place.
TEST_F(PlantedFileTest, ARootInAFolderOthersMayChangeIsRefused) {
  MakeRoot();
  const std::filesystem::path above = root().parent_path();
  struct stat before {};
  ASSERT_EQ(stat(above.c_str(), &before), 0);
  ASSERT_EQ(chmod(above.c_str(), 0777), 0);
  const int refused = RunDaemon();
  ASSERT_EQ(chmod(above.c_str(), before.st_mode & 07777), 0);

  EXPECT_EQ(refused, kRefused);
  const std::string log = DaemonLog();
  EXPECT_NE(log.find(above.string() + ", a folder above the root"), std::string::npos) << log;
  EXPECT_FALSE(std::filesystem::exists(SocketPath())) << "nothing served";
}

TEST_F(PlantedFileTest, AFifoForAStateIsRefusedAtOnce) {
  MakeRoot();
  std::filesystem::remove(StatePath());
  ASSERT_EQ(mkfifo(StatePath().c_str(), 0600), 0);
  EXPECT_EQ(RunDaemon(), kBadState) << "-1: it waited until SIGTERM; -2: SIGTERM did not end it";
  EXPECT_NE(DaemonLog().find("is not a regular file"), std::string::npos) << DaemonLog();
  EXPECT_TRUE(std::filesystem::is_fifo(StatePath())) << "left as it is";
}

// SIGTERM or SIGINT sent as the daemon is spawned lands anywhere in its
// start: it ends cleanly every time, serving nothing and leaving the root
// to the next daemon.
TEST_F(PlantedFileTest, StopSignalsEndTheStartCleanly) {
  for (const int signal : {SIGTERM, SIGINT}) {
    for (int run = 0; run < 20; ++run) {
      const pid_t daemon =
          testing::SpawnDaemon(KELVANED_PATH, root(), root().parent_path() / "log");
      kill(daemon, signal);
      const int ended = testing::AwaitDaemonEnd(daemon);
      if (ended < 0) {
        kill(daemon, SIGKILL);
        testing::ReapDaemon(daemon);
      }
      // 128 + the signal: it came before the daemon's handler was in place.
      EXPECT_TRUE(ended == 0 || ended == 128 + signal) << "signal " << signal << ": " << ended;
      EXPECT_FALSE(std::filesystem::exists(SocketPath()));
    }
  }
  StartDaemon();
  EXPECT_TRUE(HonestClientServed());
}

}  // namespace
}  // namespace kelvane
