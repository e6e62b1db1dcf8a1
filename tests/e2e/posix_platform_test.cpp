// The posix platform's own promises, beyond what the library asks of it on
// its usual course: device names stay inside the device folder, the system
// directory is sized as Windows sizes it, files refuse what Windows
// refuses, and a request that asks for what the platform cannot do is not
// sent.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/unique_descriptor.h"
#include "src/platform/platform.h"
#include "src/platform/posix/device_socket.h"
#include "src/platform/posix/files.h"
#include "src/platform/unique_file_handle.h"
#include "standin/local_socket.h"
#include "tests/support/effective_user.h"
#include "tests/support/saved_variable.h"
#include "tests/support/temp_folder.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;
using testing::DatabaseHome;
using testing::SavedVariable;

// Creation dispositions the platform does not know.
constexpr DWORD kCreateNew = 1;
constexpr DWORD kOpenAlways = 4;
// Unlike the two above, this one is expected to succeed, on an existing file that no other writer
// holds.
constexpr DWORD kTruncateExisting = 5;

// A root folder of its own, with dev/ in it, named by KELVANE_ROOT.
class PosixPlatformTest : public ::testing::Test {
 protected:
  // The SavedVariable members are initialised before this body runs, so they see KELVANE_ROOT and
  // HOME as they were before setenv changes anything.
  PosixPlatformTest() : root_(testing::MakeTempFolder("kelvane-posix-")) {
    // An ASSERT_ macro returns from its function, which a constructor does not allow, so the
    // failure is only recorded here.
    if (root_.empty()) ADD_FAILURE() << "no temporary folder";
    fs::create_directory(root_ + "/dev");
    setenv("KELVANE_ROOT", root_.c_str(), 1);
  }
  // This body runs before the members are destroyed, so the folder goes while the sockets in
  // listening_ are still open; POSIX lets a socket's name be removed at that time.
  ~PosixPlatformTest() override { fs::remove_all(root_); }

  // A socket that listens at `path` in the root folder.
  void Listen(const std::string& path) {
    // The descriptor is kept in listening_ so that the socket goes on listening after this
    // returns; a local one would close at once and every connect would fail.
    UniqueDescriptor& socket =
        listening_.emplace_back(standin::BindLocal(root_ + "/" + path, false));
    // A failed ASSERT_ leaves only this helper, not the test that called it.
    ASSERT_TRUE(socket) << path;
    ASSERT_EQ(listen(socket.get(), 4), 0);
  }

  // The stream is a temporary, destroyed at the end of its statement, so the bytes are written and
  // the file closed before the path is handed out.
  std::string File(const std::string& name, const std::string& bytes) const {
    const std::string path = root_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // A file that does not open gives nullopt, an empty one gives "", so a test can tell a deleted
  // file from a truncated one.
  static std::optional<std::string> Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  // Share mode 0 shares nothing. The handle comes back raw: a caller that expects success must
  // close it or give it to a UniqueFileHandle.
  static HANDLE Open(const char* name, DWORD access, DWORD disposition) {
    return platform::CreateFileA(name, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
  }

  // Declared ahead of root_ and listening_, the saved variables are built first and destroyed
  // last.
  SavedVariable savedRoot_{"KELVANE_ROOT"};
  SavedVariable savedHome_{"HOME"};
  std::string root_;
  std::vector<UniqueDescriptor> listening_;
};

TEST_F(PosixPlatformTest, ADeviceNameNeverLeavesTheDeviceFolder) {
  Listen("dev/Kelvane");
  // This socket really listens, one level above dev/, so a refusal below comes from the name and
  // not from a missing target.
  Listen("outside");
  EXPECT_TRUE(UniqueFileHandle(Open("\\\\.\\Kelvane", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING)))
      << "a device in dev/ connects";
  // The names climb out with a backslash, with a slash, and through a subfolder:
  // dev/x/../../outside would come down to outside in the root.
  for (const char* name :
       {"\\\\.\\..\\outside", "\\\\.\\../outside", "\\\\.\\x\\..\\..\\outside"}) {
    EXPECT_EQ(Open(name, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE)
        << name;
  }
}

TEST_F(PosixPlatformTest, NamesThatCannotBeOpenedAreRefused) {
  // The k's alone fill sun_path, with no room left for the folder in front or the NUL behind. A
  // name cut to fit would be another socket's name.
  const std::string tooLong = "\\\\.\\" + std::string(sizeof(sockaddr_un::sun_path), 'k');
  // The cast gives the list one element type; a bare nullptr among char pointers would not deduce.
  for (const char* name : {static_cast<const char*>(nullptr), tooLong.c_str(), "\\\\.\\Missing"}) {
    EXPECT_EQ(Open(name, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  }
  const std::string missing = root_ + "/missing.data";
  EXPECT_EQ(Open(missing.c_str(), GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  const std::string existing = File("existing.data", "kept");
  // Windows would open an existing file with OPEN_ALWAYS. Here both dispositions must fail, and
  // the file must keep its bytes.
  for (const DWORD disposition : {kCreateNew, kOpenAlways}) {
    EXPECT_EQ(Open(existing.c_str(), GENERIC_WRITE, disposition), INVALID_HANDLE_VALUE)
        << "disposition " << disposition;
  }
  EXPECT_EQ(Read(existing), "kept");
}

// A writer that shares no writing holds the file alone until it closes it,
// as a Windows share mode does; readers still open it. TRUNCATE_EXISTING
// empties only a file held so, and never through a symbolic link.
TEST_F(PosixPlatformTest, AWriterSharingNoWritingHoldsTheFileAlone) {
  const std::string file = File("held.data", "old bytes");
  UniqueFileHandle holder(Open(file.c_str(), GENERIC_WRITE, kTruncateExisting));
  ASSERT_TRUE(holder);
  EXPECT_EQ(Read(file), "");
  ASSERT_TRUE(platform::WriteFile(holder.get(), "mine", 4, nullptr, nullptr));
  EXPECT_EQ(Open(file.c_str(), GENERIC_WRITE, kTruncateExisting), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Read(file), "mine") << "a refused open empties nothing";
  EXPECT_TRUE(
      UniqueFileHandle(platform::CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
  holder.reset();
  EXPECT_TRUE(UniqueFileHandle(Open(file.c_str(), GENERIC_WRITE, kTruncateExisting)))
      << "free again once closed";

  const std::string victim = File("victim.data", "not yours");
  fs::create_symlink(victim, root_ + "/link.data");
  EXPECT_TRUE(
      UniqueFileHandle(Open((root_ + "/link.data").c_str(), GENERIC_WRITE, kTruncateExisting)))
      << "a new file in the link's place";
  EXPECT_EQ(Read(victim), "not yours");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root_ + "/link.data")));
}

// Writers that share writing do not hold the file alone: they open it
// together, as Windows grants them.
TEST_F(PosixPlatformTest, WritersThatShareWritingOpenAFileTogether) {
  const std::string file = File("shared.data", "");
  const auto openShared = [&] {
    return UniqueFileHandle(platform::CreateFileA(file.c_str(), GENERIC_WRITE,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  };
  const UniqueFileHandle first = openShared();
  const UniqueFileHandle second = openShared();
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
}

// What may stand at the name of a file that TRUNCATE_EXISTING opens for
// writing: a file this user left there is emptied; anything else is put
// aside for a new file of its own, never written through, or the open is
// refused with what stands there left as it was.
struct Plant {
  const char* name;
  void (*plant)(const std::string& path);  // puts it at `path`
  bool opens;
};
void PrintTo(const Plant& value, std::ostream* out) { *out << value.name; }

class PlantedNameTest : public PosixPlatformTest, public ::testing::WithParamInterface<Plant> {};

TEST_P(PlantedNameTest, GivesAFileOfItsOwnOrNone) {
  const std::string path = root_ + "/planted.data";
  const std::string elsewhere = File("elsewhere.data", "not yours");
  GetParam().plant(path);
  const fs::file_status before = fs::symlink_status(path);
  UniqueFileHandle file(Open(path.c_str(), GENERIC_WRITE, kTruncateExisting));
  EXPECT_EQ(static_cast<bool>(file), GetParam().opens);
  EXPECT_EQ(Read(elsewhere), "not yours") << "nothing written through the name";
  if (!file) {
    EXPECT_EQ(fs::symlink_status(path).type(), before.type()) << "left as it was";
    return;
  }
  ASSERT_TRUE(platform::WriteFile(file.get(), "list", 4, nullptr, nullptr));
  struct stat status {};
  ASSERT_EQ(lstat(path.c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_nlink, 1u);
  EXPECT_EQ(Read(path), "list");
}

INSTANTIATE_TEST_SUITE_P(
    Plants, PlantedNameTest,
    ::testing::Values(
        Plant{"AHardLinkToAFileElsewhere",
              [](const std::string& path) {
                ASSERT_EQ(link((fs::path(path).parent_path() / "elsewhere.data").c_str(),
                               path.c_str()),
                          0);
              },
              true},
        Plant{"AFifo", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
              true},
        Plant{"AnEmptyFolder", [](const std::string& path) { fs::create_directory(path); }, true},
        Plant{"AFolderThatHoldsAFile",
              [](const std::string& path) {
                fs::create_directory(path);
                std::ofstream(path + "/inside.data") << "kept";
              },
              false}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder whose lock another holds (a caller making a temporary there),
// a name under a file, a name too long for the system, and TRUNCATE_EXISTING
// without write access, which Windows refuses as well: no handle, and the
// file there, if any, keeps its bytes.
TEST_F(PosixPlatformTest, OpensThatCannotBeMadeSafelyAreRefused) {
  const std::string kept = File("kept.data", "kept");
  {
    const UniqueDescriptor folder(open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_EQ(flock(folder.get(), LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(Open(kept.c_str(), GENERIC_WRITE, kTruncateExisting), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open((root_ + "/new.data").c_str(), GENERIC_WRITE, kCreateNew),
              INVALID_HANDLE_VALUE);
  }
  EXPECT_EQ(Open((kept + "/under.data").c_str(), GENERIC_WRITE, kTruncateExisting),
            INVALID_HANDLE_VALUE);
  const std::string tooLong = root_ + "/" + std::string(NAME_MAX + 1, 'n');
  EXPECT_EQ(Open(tooLong.c_str(), GENERIC_WRITE, kTruncateExisting), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open(kept.c_str(), GENERIC_READ, kTruncateExisting), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Read(kept), "kept");
  EXPECT_TRUE(UniqueFileHandle(Open((root_ + "/new.data").c_str(), GENERIC_WRITE, kCreateNew)))
      << "the folder free again";
}

// A writer that shares no writing holds regular files alone: a FIFO at the
// name would take the list and block its writer.
TEST_F(PosixPlatformTest, AWriterAloneOpensNoFifo) {
  const std::string fifo = root_ + "/fifo.data";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Open(fifo.c_str(), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE);
}

// A relative name stands in the current folder, whose lock it takes.
TEST_F(PosixPlatformTest, ARelativeNameIsMadeInTheCurrentFolder) {
  const fs::path current = fs::current_path();
  fs::current_path(root_);
  UniqueFileHandle file(Open("relative.data", GENERIC_WRITE, kCreateNew));
  fs::current_path(current);
  EXPECT_TRUE(file);
  EXPECT_TRUE(fs::is_regular_file(root_ + "/relative.data"));
}

// A folder is told as a folder; a handle closed already tells nothing.
TEST_F(PosixPlatformTest, FileInformationTellsAFolderAndNothingOfAClosedHandle) {
  const HANDLE folder = Open(root_.c_str(), GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(folder, INVALID_HANDLE_VALUE);
  BY_HANDLE_FILE_INFORMATION information{};
  ASSERT_TRUE(platform::GetFileInformationByHandle(folder, &information));
  EXPECT_EQ(information.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  ASSERT_TRUE(platform::CloseHandle(folder));
  EXPECT_FALSE(platform::GetFileInformationByHandle(folder, &information));
}

// A root that cannot be looked at (under a file) is no safe root: no
// system directory, and no device in it.
TEST_F(PosixPlatformTest, ARootThatCannotBeLookedAtHoldsNoSystemDirectory) {
  const std::string file = File("file.data", "");
  setenv("KELVANE_ROOT", (file + "/root").c_str(), 1);
  char buffer[MAX_PATH];
  EXPECT_EQ(platform::GetSystemDirectoryA(buffer, MAX_PATH), 0u);
  EXPECT_EQ(Open("\\\\.\\Kelvane", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING),
            INVALID_HANDLE_VALUE);
}

TEST_F(PosixPlatformTest, TheSystemDirectoryIsMeasuredAsWindowsMeasuresIt) {
  const std::string expected = root_ + "/system32";
  const UINT length = static_cast<UINT>(expected.size());
  std::string buffer(length, '#');
  // Too small a buffer returns the size needed with the NUL, length + 1; success returns the
  // length without it. A caller therefore compares the result with its buffer size to tell the two
  // apart.
  EXPECT_EQ(platform::GetSystemDirectoryA(nullptr, 0), length + 1);
  EXPECT_EQ(platform::GetSystemDirectoryA(buffer.data(), length), length + 1) << "no room for NUL";
  EXPECT_EQ(buffer, std::string(length, '#')) << "a buffer too small is left alone";
  buffer.assign(length + 1, '#');
  EXPECT_EQ(platform::GetSystemDirectoryA(buffer.data(), length + 1), length);
  // The buffer is length + 1 characters long, so this compares the closing NUL too.
  EXPECT_EQ(buffer, expected + '\0');
}

// What another user could be let do to the folders the export files are
// written into, at any time after the daemon made them: the system
// directory is then refused to every call.
struct Opening {
  const char* name;
  const char* folder;  // below the root; "" for the root, ".." for the folder above it
  mode_t mode;         // 0: given to another user instead
  bool refused;
};
void PrintTo(const Opening& value, std::ostream* out) { *out << value.name; }

class SystemFolderTest : public PosixPlatformTest, public ::testing::WithParamInterface<Opening> {};

TEST_P(SystemFolderTest, IsRefusedOnceAnotherUserCouldChangeIt) {
  const Opening& opening = GetParam();
  if (opening.mode == 0 && geteuid() != 0) GTEST_SKIP() << "only root gives folders away";
  // A root one folder down, so that the folder above it is the test's own.
  const std::string root = root_ + "/above/root";
  fs::create_directories(root + "/system32");
  for (const std::string& folder : {root_ + "/above", root, root + "/system32"}) {
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  }
  setenv("KELVANE_ROOT", root.c_str(), 1);
  char buffer[MAX_PATH];
  ASSERT_GT(platform::GetSystemDirectoryA(buffer, MAX_PATH), 0u);

  const std::string folder = root + "/" + opening.folder;
  ASSERT_EQ(
      opening.mode == 0 ? chown(folder.c_str(), 65534, 65534) : chmod(folder.c_str(), opening.mode),
      0);
  EXPECT_EQ(platform::GetSystemDirectoryA(buffer, MAX_PATH) == 0, opening.refused);
}

INSTANTIATE_TEST_SUITE_P(Openings, SystemFolderTest,
                         ::testing::Values(Opening{"RootToTheGroup", "", 0770, true},
                                           Opening{"System32ToOthers", "system32", 0703, true},
                                           Opening{"System32OfAnotherUser", "system32", 0, true},
                                           Opening{"RootOfAnotherUser", "", 0, true},
                                           Opening{"FolderAboveToOthers", "..", 0777, true},
                                           Opening{"FolderAboveOfAnotherUser", "..", 0, true},
                                           Opening{"FolderAboveStickyAsTmp", "..", 01777, false},
                                           Opening{"FolderAboveReadableByAll", "..", 0755, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a root the home folder holds it, and without HOME the home
// folder of the user database.
TEST_F(PosixPlatformTest, WithoutARootTheHomeFolderHoldsIt) {
  struct Case {
    const char* root;  // null: unset
    const char* home;
    std::string system;
  };
  // An empty KELVANE_ROOT counts as unset. The cases change the environment within one process, so
  // a folder remembered from an earlier call would fail the later ones.
  for (const Case& c : {Case{nullptr, root_.c_str(), root_ + "/.kelvane/system32"},
                        Case{"", root_.c_str(), root_ + "/.kelvane/system32"},
                        Case{nullptr, nullptr, DatabaseHome() + "/.kelvane/system32"}}) {
    c.root != nullptr ? setenv("KELVANE_ROOT", c.root, 1) : unsetenv("KELVANE_ROOT");
    c.home != nullptr ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    char buffer[MAX_PATH];
    // On 0 the buffer may hold nothing, so the test has to stop before reading it as a string.
    ASSERT_GT(platform::GetSystemDirectoryA(buffer, MAX_PATH), 0u);
    EXPECT_EQ(std::string(buffer), c.system);
  }
}

// A user the user database does not know, without HOME or a root: there
// is no root folder, so neither a system directory nor a device, and never
// one in the folders of the host's own root ("/system32", "/dev").
TEST_F(PosixPlatformTest, WithoutAnyHomeThereIsNoSystemDirectoryAndNoDevice) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become an unknown user";
  constexpr uid_t kUnknownUser = 2000000000;
  ASSERT_EQ(getpwuid(kUnknownUser), nullptr);
  unsetenv("KELVANE_ROOT");
  unsetenv("HOME");
  const testing::EffectiveUser unknown(kUnknownUser);
  ASSERT_TRUE(unknown.taken());
  char buffer[MAX_PATH];
  EXPECT_EQ(platform::GetSystemDirectoryA(buffer, MAX_PATH), 0u);
  EXPECT_EQ(platform::GetSystemDirectoryA(nullptr, 0), 0u);
  EXPECT_EQ(Open("\\\\.\\Kelvane", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open("/system32\\ctrl.tmp0", GENERIC_WRITE, kCreateNew), INVALID_HANDLE_VALUE);
}

TEST_F(PosixPlatformTest, AnExistingFileOpensForWritingAsItIs) {
  const std::string path = File("existing.data", "kept");
  const HANDLE file = Open(path.c_str(), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(platform::WriteFile(file, "new", 3, &written, nullptr));
  EXPECT_EQ(written, 3u);
  EXPECT_TRUE(platform::CloseHandle(file));
  // Three bytes written from the start of "kept" leave its last letter: "new" and "t".
  EXPECT_EQ(Read(path), "newt") << "opened, not truncated";
}

TEST_F(PosixPlatformTest, AWriteTheSystemRefusesFailsAndCountsNothing) {
  const std::string path = File("read-only.data", "kept");
  const HANDLE file = Open(path.c_str(), GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Starts at 9 so that the 0 expected below must have been written by the failing call.
  DWORD written = 9;
  EXPECT_FALSE(platform::WriteFile(file, "new", 3, &written, nullptr));
  EXPECT_EQ(written, 0u);
  // The failure path must also cope with a null count pointer.
  EXPECT_FALSE(platform::WriteFile(file, "new", 3, nullptr, nullptr)) << "no count asked for";
  EXPECT_TRUE(platform::CloseHandle(file));
  EXPECT_EQ(Read(path), "kept");
}

TEST_F(PosixPlatformTest, AMoveThatMayNotReplaceKeepsAnExistingTarget) {
  const std::string from = File("from.data", "new");
  const std::string taken = File("taken.data", "old");
  // Flags 0 leave out MOVEFILE_REPLACE_EXISTING. A plain POSIX rename would replace the target
  // without a word, so it would not pass here.
  EXPECT_FALSE(platform::MoveFileExA(from.c_str(), taken.c_str(), 0));
  EXPECT_EQ(Read(from), "new");
  EXPECT_EQ(Read(taken), "old");
  const std::string free = root_ + "/free.data";
  EXPECT_TRUE(platform::MoveFileExA(from.c_str(), free.c_str(), 0));
  EXPECT_EQ(Read(from), std::nullopt);
  EXPECT_EQ(Read(free), "new");
}

TEST_F(PosixPlatformTest, DeletesAFileOnceOnly) {
  const std::string path = File("doomed.data", "x");
  EXPECT_TRUE(platform::DeleteFileA(path.c_str()));
  EXPECT_EQ(Read(path), std::nullopt);
  EXPECT_FALSE(platform::DeleteFileA(path.c_str()));
}

// Requests the platform cannot carry out never reach the driver.
TEST_F(PosixPlatformTest, TheHeapZeroesABlockWhenAskedTo) {
  HANDLE heap = platform::GetProcessHeap();
  ASSERT_NE(heap, nullptr);
  for (const DWORD flags : {DWORD{0}, HEAP_ZERO_MEMORY}) {
    auto* block = static_cast<unsigned char*>(platform::HeapAlloc(heap, flags, 4096));
    ASSERT_NE(block, nullptr) << flags;
    // Without the flag the contents are unspecified, so only the zeroed block is examined.
    if (flags == HEAP_ZERO_MEMORY) {
      EXPECT_TRUE(std::all_of(block, block + 4096, [](unsigned char b) { return b == 0; }));
    }
    block[4095] = 1;  // every byte is the caller's
    EXPECT_TRUE(platform::HeapFree(heap, 0, block));
  }
}

TEST_F(PosixPlatformTest, OverlappedOrOutputlessRequestsAreNotSent) {
  int ends[2];
  // One end plays the device; whatever the platform sent would arrive at the other.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  const HANDLE device = posix::HandleFromDescriptor(ends[0]);
  alignas(8) unsigned char overlapped[32] = {};
  std::uint8_t nonce = 0;
  DWORD returned = 9;
  EXPECT_FALSE(platform::DeviceIoControl(device, 0x12340012u, nullptr, 0, &nonce, 1, &returned,
                                         reinterpret_cast<OVERLAPPED*>(overlapped)));
  // An output size of 1 with no buffer to hold it must be refused before anything is sent.
  EXPECT_FALSE(
      platform::DeviceIoControl(device, 0x12340012u, nullptr, 0, nullptr, 1, &returned, nullptr));
  EXPECT_EQ(returned, 0u);
  EXPECT_FALSE(
      platform::DeviceIoControl(device, 0x12340012u, nullptr, 0, nullptr, 1, nullptr, nullptr))
      << "and no count asked for";
  char received = 0;
  // MSG_DONTWAIT keeps recv from blocking on the empty socket. Both ends must still be open here:
  // with ends[0] closed, recv would return 0 for end of stream instead of -1.
  EXPECT_EQ(recv(ends[1], &received, 1, MSG_DONTWAIT), -1) << "nothing was sent";
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
}  // namespace kelvane
