// The posix platform writes into the system directory through the root it
// judged: a folder on the root's path renamed away after its check, with a
// folder of another's put in its place, is never entered. Each folder is
// opened below the one judged before it, so the file lands in the folders
// judged. The swap comes just before the platform opens the system folder
// (or the folder above the root) below the one judged, or would open it
// by its path; or just before a move, by descriptors or by paths.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "src/platform/platform.h"
#include "src/platform/unique_file_handle.h"
#include "tests/support/failing/failing_calls.h"
#include "tests/support/saved_variable.h"
#include "tests/support/temp_folder.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;

struct Swap {
  const char* name;
  const char* before;   // the call below a folder judged, openat or renameat,
  const char* on;       // and the name it is given
  const char* swapped;  // the folder renamed away and replaced, below the test's own
  bool moves;           // a move of a temporary file into place, else the temporary's creation
};
void PrintTo(const Swap& value, std::ostream* out) { *out << value.name; }

class SwappedSystemFolderTest : public ::testing::TestWithParam<Swap> {
 protected:
  SwappedSystemFolderTest() : base_(testing::MakeTempFolder("kelvane-swapped-root-")) {
    fs::create_directories(base_ + "/above/root/system32");
    for (const char* folder : {"/above", "/above/root", "/above/root/system32"}) {
      chmod((base_ + folder).c_str(), 0700);
    }
    setenv("KELVANE_ROOT", (base_ + "/above/root").c_str(), 1);
  }
  ~SwappedSystemFolderTest() override {
    testing::ForgetNextCalls();
    fs::remove_all(base_);
  }

  testing::SavedVariable savedRoot_{"KELVANE_ROOT"};
  std::string base_;
};

TEST_P(SwappedSystemFolderTest, NeverEntersTheFolderPutInItsPlace) {
  const Swap& swap = GetParam();
  ASSERT_FALSE(base_.empty());
  char directory[MAX_PATH];
  ASSERT_GT(platform::GetSystemDirectoryA(directory, MAX_PATH), 0u);
  const std::string temporary = std::string(directory) + "\\ctrl.tmp0";
  const std::string target = std::string(directory) + "\\ctrl.data";
  const auto create = [&] {
    return UniqueFileHandle(platform::CreateFileA(temporary.c_str(), GENERIC_WRITE,
                                                  FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  };
  UniqueFileHandle created;
  if (swap.moves) {
    created = create();
    ASSERT_TRUE(created);
  }

  // Another process renames the folder away and puts one of its own, as
  // safe to look at, in its place.
  const std::string swapped = base_ + "/" + swap.swapped;
  bool done = false;
  const auto swapNow = [&] {
    if (done) return;
    done = true;
    ASSERT_EQ(rename(swapped.c_str(), (swapped + ".judged").c_str()), 0);
    fs::create_directories(base_ + "/above/root/system32");
  };
  // By descriptors, or by paths as they stand.
  const std::string folderPath = base_ + "/above/root/system32/";
  const std::string temporaryPath = folderPath + "ctrl.tmp0";
  testing::BeforeNextCall(swap.before, swapNow, swap.on);
  testing::BeforeNextCall(swap.moves ? "rename" : "open", swapNow,
                          swap.moves ? temporaryPath.c_str() : folderPath.c_str());
  if (swap.moves) {
    EXPECT_TRUE(platform::MoveFileExA(temporary.c_str(), target.c_str(),
                                      MOVEFILE_REPLACE_EXISTING));
  } else {
    created = create();
    EXPECT_TRUE(created);
  }

  EXPECT_TRUE(done) << "swapped on the way";
  const std::string judged = swapped + ".judged" +
                             (base_ + "/above/root/system32").substr(swapped.size());
  EXPECT_TRUE(fs::is_regular_file(judged + (swap.moves ? "/ctrl.data" : "/ctrl.tmp0")))
      << "in the folders judged";
  EXPECT_TRUE(fs::is_empty(base_ + "/above/root/system32")) << "nothing in the folder put there";
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, SwappedSystemFolderTest,
    ::testing::Values(
        Swap{"AFolderAboveTheRoot", "openat", "root", "above", false},
        Swap{"TheRoot", "openat", "system32", "above/root", false},
        Swap{"TheRootBeforeAMove", "renameat", "ctrl.tmp0", "above/root", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane
