// kelvaned's save of a change under every failure of the system calls it
// makes: for N = 1, 2, ... the N-th call fails, until a save meets none;
// then again with every call from the N-th on failing, as on a disk that
// stays full. A change that cannot be saved is undone: the model then
// holds what it held before, byte for byte (lists, record of accepted
// requests and its clock), and so does the disk, read as a restart reads
// it. A change that is saved is on the disk. Either way the next change,
// once the calls work again, is saved and the disk holds the model.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "driver/kelvaned/state_file.h"
#include "tests/support/failing/failing_calls.h"
#include "tests/model/model_test.h"
#include "tests/support/temp_folder.h"
#include "transport_key.h"
#include "wire/control_codes.h"
#include "wire/reply_texts.h"

namespace kelvane {
namespace {

using daemon::Loaded;
using daemon::StateFile;
using testing::FailingCalls;
using testing::ModelTest;

using Image = std::vector<uint8_t>;

constexpr char kObject[] = "C:\\Data\\Plans";

Image ImageOf(const DriverModel* model) {
  Image image(kModelImageLength);
  ModelSaveImage(model, image.data());
  return image;
}

// The change under test, on a model that holds kObject under "code".
enum class Kind { kUnsealedAddition, kAdmission, kRekey, kRemoval };
struct Change {
  const char* name;
  Kind kind;
  const char* done;  // its reply when made
};
// Names the case in test names and failure messages.
void PrintTo(const Change& value, std::ostream* out) { *out << value.name; }

// How the daemon keeps its state when the change comes.
struct Keeping {
  const char* name;
  uint32_t journalRecords;
  int recordsBefore;  // changes saved since the start, before the one under test
  bool clockAtItsEnd;  // the record's clock at its last value: the change numbers it anew
  std::set<std::string> steps;  // the calls of its save, each of which must have failed once
};
void PrintTo(const Keeping& value, std::ostream* out) { *out << value.name; }

const Change kChanges[] = {
    {"AnUnsealedAddition", Kind::kUnsealedAddition, reply::kAddNoCtrlSucceeded},
    {"AnAdmission", Kind::kAdmission, reply::kAddProcessSucceeded},
    {"AReKey", Kind::kRekey, reply::kRekeySucceeded},
    {"ARemoval", Kind::kRemoval, reply::kDeleteObjectSucceeded},
};

const std::set<std::string> kAppending = {"pwrite", "fdatasync", "ftruncate"};
const std::set<std::string> kWritingWhole = {"open", "pwrite", "fsync", "rename"};

const Keeping kKeepings[] = {
    {"AppendedToTheJournal", daemon::kDefaultJournalRecords, 1, false, kAppending},
    {"WrittenWholeAtEveryChange", 0, 0, false, kWritingWhole},
    {"WrittenWholeAsTheJournalIsFull", 2, 2, false, kWritingWhole},
};
// A sealed change there writes every row, which only the whole state holds.
const Keeping kClockAtItsEnd = {"WrittenWholeAsTheClockIsNumberedAnew",
                                daemon::kDefaultJournalRecords, 1, true, kWritingWhole};

class StateSaveFaultTest : public ModelTest,
                           public ::testing::WithParamInterface<std::tuple<Keeping, Change>> {
 protected:
  StateSaveFaultTest() : folder_(testing::MakeTempFolder("kelvane-state-")) {}
  ~StateSaveFaultTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  const Keeping& keeping() const { return std::get<0>(GetParam()); }
  const Change& change() const { return std::get<1>(GetParam()); }

  // A model and a state of its own for run `run`: the object admitted,
  // the clock where the keeping puts it, and the changes saved before.
  std::unique_ptr<StateFile> Prepare(int run) {
    Restart();
    EXPECT_EQ(Admit(ioctl::kAddObject, "code", kObject), reply::kAddObjectSucceeded);
    if (keeping().clockAtItsEnd) model()->accepted.clock = kModelLastClock;
    const std::string path = folder_ + "/" + std::to_string(run) + ".state";
    WriteImage(path, ImageOf(model()));
    Restart();
    auto state = std::make_unique<StateFile>(path, keeping().journalRecords);
    std::string error;
    EXPECT_EQ(state->Load(model(), kNoStop, &error), Loaded::kYes) << error;
    for (int i = 0; i < keeping().recordsBefore; ++i) {
      const std::string directory = "E:\\Before " + std::to_string(i);
      EXPECT_EQ(PathCommand(ioctl::kAddNoCtrl, directory.c_str()), reply::kAddNoCtrlSucceeded);
      EXPECT_TRUE(state->Save(model(), &error)) << error;
    }
    path_ = path;
    return state;
  }

  // The change under test, saved as the daemon saves it; whether it was.
  bool MakeAndSave(StateFile* state) {
    const uint32_t revision = ModelRevision(model());
    EXPECT_EQ(Make(change().kind), change().done);
    EXPECT_NE(ModelRevision(model()), revision);
    std::string error;
    return state->Save(model(), &error);
  }

  std::string Make(Kind kind) {
    switch (kind) {
      case Kind::kUnsealedAddition:
        return PathCommand(ioctl::kAddNoCtrl, "D:\\Scratch");
      case Kind::kAdmission:
        return Admit(ioctl::kAddProcess, "code", "C:\\sync.exe");
      case Kind::kRekey:
        return Rekey("code", "new", kObject);
      case Kind::kRemoval:
        break;
    }
    return Remove(ioctl::kDeleteObject, "code", kObject);
  }

  // What a restart reads from the state: loaded from a copy, as a load
  // writes the state whole.
  Image OnDisk() const {
    const std::string copy = path_ + ".copy";
    std::filesystem::copy_file(path_, copy, std::filesystem::copy_options::overwrite_existing);
    auto loaded = std::make_unique<DriverModel>();
    ModelInit(loaded.get(), kTransportKey, nullptr, nullptr, nullptr, nullptr);
    Image image;
    {
      StateFile state(copy, daemon::kDefaultJournalRecords);
      std::string error;
      const bool read = state.Load(loaded.get(), kNoStop, &error) == Loaded::kYes;
      EXPECT_TRUE(read) << error;
      if (read) image = ImageOf(loaded.get());
    }
    ModelWipe(loaded.get());
    return image;
  }

  static void WriteImage(const std::string& path, const Image& image) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(fwrite(image.data(), 1, image.size(), file), image.size());
    ASSERT_EQ(fclose(file), 0);
  }

  static constexpr sig_atomic_t kNoStop = 0;
  std::string folder_;
  std::string path_;
};

TEST_P(StateSaveFaultTest, AChangeThatCannotBeSavedIsUndoneOnTheModelAndOnTheDisk) {
  std::set<std::string> everFailed;
  int run = 0;
  for (const bool persistent : {false, true}) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE((persistent ? "from call " : "call ") + std::to_string(nth) + " failing");
      ASSERT_LT(nth, 100) << "a save makes a bounded number of calls";
      std::unique_ptr<StateFile> state = Prepare(run++);
      const Image before = ImageOf(model());
      ASSERT_EQ(OnDisk(), before);
      bool saved = false;
      std::set<std::string> failed;
      {
        FailingCalls calls(nth, persistent);
        saved = MakeAndSave(state.get());
        failed = calls.failed();
      }
      everFailed.insert(failed.begin(), failed.end());
      const Image after = ImageOf(model());
      if (saved) {
        EXPECT_NE(after, before);
        EXPECT_EQ(OnDisk(), after) << "a change reported saved is on the disk";
      } else {
        EXPECT_EQ(after, before) << "the change is undone on the model";
        // A record that could not be cut off again may stay, until the
        // state is written whole.
        if (failed.count("ftruncate") == 0) {
          EXPECT_EQ(OnDisk(), before) << "nothing of the change on the disk";
        }
      }
      EXPECT_EQ(PathCommand(ioctl::kAddNoCtrl, "F:\\Next"), reply::kAddNoCtrlSucceeded);
      std::string error;
      EXPECT_TRUE(state->Save(model(), &error)) << error;
      EXPECT_EQ(OnDisk(), ImageOf(model())) << "the next change, saved";
      if (failed.empty()) {
        EXPECT_TRUE(saved);
        break;
      }
    }
  }
  for (const std::string& step : keeping().steps) {
    EXPECT_EQ(everFailed.count(step), 1u) << step << " never failed";
  }
}

std::string NameOf(const ::testing::TestParamInfo<std::tuple<Keeping, Change>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Saves, StateSaveFaultTest,
                         ::testing::Combine(::testing::ValuesIn(kKeepings),
                                            ::testing::ValuesIn(kChanges)),
                         NameOf);
INSTANTIATE_TEST_SUITE_P(SealedSaves, StateSaveFaultTest,
                         ::testing::Combine(::testing::Values(kClockAtItsEnd),
                                            ::testing::ValuesIn(kChanges + 1, std::end(kChanges))),
                         NameOf);

}  // namespace
}  // namespace kelvane
