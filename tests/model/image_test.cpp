// The persisted image: it carries the lists and codes across a restart,
// and an image that is damaged in any way is refused with the model left
// as it was.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "driver/model/crc32c.h"
#include "crypto/md5.h"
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
constexpr size_t kCheckOffset = kModelImageLength - kModelImageCheckLength;

// Writes a fresh checksum, so that only the damage done before is seen.
void Reseal(Image* image) {
  StoreLittleEndian32(model::Crc32c(image->data(), kCheckOffset), image->data() + kCheckOffset);
}

// The image as version 1 wrote it: the MD5 in the whole checksum field.
Image AsVersionOne(Image image) {
  image[4] = 1;
  Md5Digest(image.data(), kCheckOffset, image.data() + kCheckOffset);
  return image;
}

TEST_F(ImageTest, OfTheFormerVersionIsStillRead) {
  const Image image = Save();
  Restart();
  ASSERT_TRUE(ModelRestoreImage(model(), AsVersionOne(image).data(), kModelImageLength));
  ExpectTheEntries();
}

TEST_F(ImageTest, IsWrittenInTheCurrentVersion) {
  const Image image = Save();
  EXPECT_EQ(image[4], 2);
  EXPECT_EQ(LoadLittleEndian32(image.data() + kCheckOffset),
            model::Crc32c(image.data(), kCheckOffset));
  EXPECT_EQ(Image(image.begin() + kCheckOffset + 4, image.end()), Image(12, 0));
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
       (*image)[4] = 3;
       Reseal(image);
     },
     0},
    {"Checksum", [](Image* image) { (*image)[kCheckOffset] ^= 1; }, 0},
    {"BytesBehindTheChecksum", [](Image* image) { image->back() = 1; }, 0},
    {"FormerVersionWithTheCurrentChecksum", [](Image* image) { (*image)[4] = 1; }, 0},
    {"FormerVersionWithADamagedMd5",
     [](Image* image) {
       *image = AsVersionOne(*image);
       (*image)[Slot(0, 1)] ^= 1;
     },
     0},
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

// Slot records: every change writes one slot, and records of the slots
// written since an image, restored onto it, give the lists as they are.
class SlotRecordTest : public ImageTest {
 protected:
  Image Record(uint32_t slot) {
    Image record(kModelSlotRecordLength);
    EXPECT_TRUE(ModelSaveSlot(model(), slot, record.data()));
    return record;
  }
  Image RecordOfTheChange() { return Record(ModelChangedSlot(model())); }
};

TEST_F(SlotRecordTest, NameTheSlotEachChangeWrote) {
  ASSERT_EQ(Admit(code::kAddObject, "code", "C:\\New"), reply::kAddObjectSucceeded);
  EXPECT_EQ(ModelChangedSlot(model()), 0u) << "the first free slot";
  ASSERT_EQ(Rekey("object code", "new", kObject), reply::kRekeySucceeded);
  EXPECT_EQ(ModelChangedSlot(model()), 1u);
  ASSERT_EQ(Remove(code::kDeleteProcess, "process code", kProcess),
            reply::kDeleteProcessSucceeded);
  EXPECT_EQ(ModelChangedSlot(model()), kSlotCount);
  ASSERT_EQ(PathCommand(code::kAddNoCtrl, "E:\\Other"), reply::kAddNoCtrlSucceeded);
  EXPECT_EQ(ModelChangedSlot(model()), 2 * kSlotCount + 1);
}

TEST_F(SlotRecordTest, RestoredOntoTheImageGiveTheListsOfTheChanges) {
  const Image before = Save();
  std::vector<Image> records;
  ASSERT_EQ(Admit(code::kAddObject, "code", "C:\\New"), reply::kAddObjectSucceeded);
  records.push_back(RecordOfTheChange());
  ASSERT_EQ(Rekey("object code", "new", kObject), reply::kRekeySucceeded);
  records.push_back(RecordOfTheChange());
  ASSERT_EQ(Remove(code::kDeleteProcess, "process code", kProcess),
            reply::kDeleteProcessSucceeded);
  records.push_back(RecordOfTheChange());
  const Image after = Save();
  Restart();
  ASSERT_TRUE(ModelRestoreImage(model(), before.data(), kModelImageLength));
  for (const Image& record : records) {
    ASSERT_TRUE(ModelRestoreSlot(model(), record.data(), kModelSlotRecordLength));
  }
  EXPECT_EQ(Save(), after);
  EXPECT_EQ(Remove(code::kDeleteObject, "new", kObject), reply::kDeleteObjectSucceeded)
      << "the new code holds";
}

TEST_F(SlotRecordTest, NoSlotBeyondTheListsIsSaved) {
  Image record(kModelSlotRecordLength, 0xAB);
  EXPECT_FALSE(ModelSaveSlot(model(), kModelSlots, record.data()));
  EXPECT_EQ(record, Image(kModelSlotRecordLength, 0xAB));
}

constexpr size_t kRecordEntry = 4;
constexpr size_t kRecordCheck = kModelSlotRecordLength - 4;

void ResealRecord(Image* record) {
  StoreLittleEndian32(model::Crc32c(record->data(), kRecordCheck), record->data() + kRecordCheck);
}

struct RecordDamage {
  const char* name;
  uint32_t slot;  // the slot saved before the damage
  void (*spoil)(Image* record);
  int lengthChange;
};
void PrintTo(const RecordDamage& value, std::ostream* out) { *out << value.name; }

const RecordDamage kRecordDamages[] = {
    {"OneByteShort", 1, [](Image*) {}, -1},
    {"Checksum", 1, [](Image* record) { record->back() ^= 1; }, 0},
    {"AnEntryByteWithoutReseal", 1, [](Image* record) { (*record)[kRecordEntry] ^= 1; }, 0},
    {"SlotBeyondTheLists", 1,
     [](Image* record) {
       StoreLittleEndian32(kModelSlots, record->data());
       ResealRecord(record);
     },
     0},
    {"PathWithoutNul", 1,
     [](Image* record) {
       std::fill_n(record->begin() + kRecordEntry, kPathFieldLength, 'A');
       ResealRecord(record);
     },
     0},
    {"DigestOfAFreeSlot", 0,
     [](Image* record) {
       (*record)[kRecordEntry + kDigestOffset] = 1;
       ResealRecord(record);
     },
     0},
    {"DigestOfANonControlledDirectory", 2 * kSlotCount,
     [](Image* record) {
       (*record)[kRecordEntry + kDigestOffset] = 1;
       ResealRecord(record);
     },
     0},
    {"APathThatStandsInAnotherSlot", 1,
     [](Image* record) {
       StoreLittleEndian32(0, record->data());
       ResealRecord(record);
     },
     0},
};

class DamagedSlotRecordTest : public SlotRecordTest,
                              public ::testing::WithParamInterface<RecordDamage> {};

TEST_P(DamagedSlotRecordTest, IsRefusedAndTheModelKeepsItsLists) {
  Image record = Record(GetParam().slot);
  GetParam().spoil(&record);
  const auto length = static_cast<uint32_t>(kModelSlotRecordLength + GetParam().lengthChange);
  EXPECT_FALSE(ModelRestoreSlot(model(), record.data(), length));
  ExpectTheEntries();
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedSlotRecordTest, ::testing::ValuesIn(kRecordDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane
