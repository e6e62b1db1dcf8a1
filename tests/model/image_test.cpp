// The persisted image: it carries the lists and codes across a restart,
// and an image that is damaged in any way is refused with the model left
// as it was.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "src/crypto/md5.h"
#include "tests/model/model_test.h"
#include "wire/control_codes.h"
#include "wire/reply_texts.h"

namespace kelvane {
namespace {

using testing::ModelTest;

constexpr char kObject[] = "C:\\Data\\Plans";
constexpr char kProcess[] = "C:\\Tools\\sync.exe";
constexpr char kDirectory[] = "D:\\Scratch";

using Image = std::vector<uint8_t>;

class ImageTest : public ModelTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(Admit(code::kAddObject, "object code", "C:\\Removed"), reply::kAddObjectSucceeded);
    ASSERT_EQ(Admit(code::kAddObject, "object code", kObject), reply::kAddObjectSucceeded);
    ASSERT_EQ(Remove(code::kDeleteObject, "object code", "C:\\Removed"),
              reply::kDeleteObjectSucceeded);
    ASSERT_EQ(Admit(code::kAddProcess, "process code", kProcess), reply::kAddProcessSucceeded);
    ASSERT_EQ(PathCommand(code::kAddNoCtrl, kDirectory), reply::kAddNoCtrlSucceeded);
  }

  Image Save() {
    Image image(kModelImageLength);
    ModelSaveImage(model(), image.data());
    return image;
  }

  // The lists and codes of SetUp are all there.
  void ExpectTheEntries() {
    EXPECT_EQ(List(code::kListObjects)[0], "") << "a free slot stays free";
    EXPECT_EQ(List(code::kListObjects)[1], kObject);
    EXPECT_EQ(List(code::kListNoCtrl)[0], kDirectory);
    EXPECT_EQ(Remove(code::kDeleteProcess, "process code", kProcess),
              reply::kDeleteProcessSucceeded);
    EXPECT_EQ(Rekey("object code", "new", kObject), reply::kRekeySucceeded);
  }
};

TEST_F(ImageTest, CarriesListsAndCodesAcrossARestart) {
  const Image image = Save();
  Restart();
  ASSERT_EQ(List(code::kListObjects)[1], "");
  ASSERT_TRUE(ModelRestoreImage(model(), image.data(), kModelImageLength));
  ExpectTheEntries();
}

TEST_F(ImageTest, IsTheSameForTheSameLists) {
  const Image image = Save();
  Restart();
  ASSERT_TRUE(ModelRestoreImage(model(), image.data(), kModelImageLength));
  EXPECT_EQ(Save(), image);
}

// Where things are in an image.
constexpr size_t kHeader = 8;
constexpr size_t Slot(int list, int slot) {
  return kHeader + (static_cast<size_t>(list) * kSlotCount + slot) * sizeof(ModelEntry);
}
constexpr size_t kDigestOffset = offsetof(ModelEntry, digest);

// Writes a fresh checksum, so that only the damage done before is seen.
void Reseal(Image* image) {
  Md5Digest(image->data(), kModelImageLength - kDigestLength,
            image->data() + kModelImageLength - kDigestLength);
}

struct Damage {
  const char* name;
  void (*spoil)(Image* image);
  int lengthChange;
};
// Names the case in test names and failure messages.
void PrintTo(const Damage& value, std::ostream* out) { *out << value.name; }

const Damage kDamages[] = {
    {"OneByteShort", [](Image*) {}, -1},
    {"OneByteLong", [](Image* image) { image->push_back(0); }, +1},
    {"Magic",
     [](Image* image) {
       (*image)[0] ^= 1;
       Reseal(image);
     },
     0},
    {"Version",
     [](Image* image) {
       (*image)[4] = 2;
       Reseal(image);
     },
     0},
    {"Checksum", [](Image* image) { image->back() ^= 1; }, 0},
    {"AnEntryByteWithoutReseal", [](Image* image) { (*image)[Slot(0, 1)] ^= 1; }, 0},
    {"PathWithoutNul",
     [](Image* image) {
       std::fill_n(image->begin() + Slot(0, 1), kPathFieldLength, 'A');
       Reseal(image);
     },
     0},
    {"BytesBehindTheNul",
     [](Image* image) {
       (*image)[Slot(0, 1) + 200] = 'x';
       Reseal(image);
     },
     0},
    {"DigestOfAFreeSlot",
     [](Image* image) {
       (*image)[Slot(0, 0) + kDigestOffset] = 1;
       Reseal(image);
     },
     0},
    {"DigestOfANonControlledDirectory",
     [](Image* image) {
       (*image)[Slot(2, 0) + kDigestOffset] = 1;
       Reseal(image);
     },
     0},
    {"OnePathTwice",
     [](Image* image) {
       std::copy_n(image->begin() + Slot(0, 1), sizeof(ModelEntry), image->begin() + Slot(0, 2));
       Reseal(image);
     },
     0},
};

class DamagedImageTest : public ImageTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedImageTest, IsRefusedAndTheModelKeepsItsLists) {
  Image image = Save();
  GetParam().spoil(&image);
  const uint32_t length = static_cast<uint32_t>(kModelImageLength + GetParam().lengthChange);
  ASSERT_LE(length, image.size());
  EXPECT_FALSE(ModelRestoreImage(model(), image.data(), length));
  ExpectTheEntries();
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedImageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane
