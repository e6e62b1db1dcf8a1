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

// The three entries that SetUp leaves in the model, one in each list, and that ExpectTheEntries
// looks for.
constexpr char kObject[] = "C:\\Data\\Plans";
constexpr char kProcess[] = "C:\\Tools\\sync.exe";
constexpr char kDirectory[] = "D:\\Scratch";

using Image = std::vector<uint8_t>;

class ImageTest : public ModelTest {
 protected:
  // "C:\Removed" goes in first and takes slot 0, so kObject lands in slot 1, and the removal then
  // leaves slot 0 free in front of it. The damage tables below rely on this: object slot 0 is
  // free, slot 1 is used and slot 2 is free. The four sealed requests also fill rows of the record
  // of accepted requests.
  void SetUp() override {
    ASSERT_EQ(Admit(ioctl::kAddObject, "object code", "C:\\Removed"), reply::kAddObjectSucceeded);
    ASSERT_EQ(Admit(ioctl::kAddObject, "object code", kObject), reply::kAddObjectSucceeded);
    ASSERT_EQ(Remove(ioctl::kDeleteObject, "object code", "C:\\Removed"),
              reply::kDeleteObjectSucceeded);
    ASSERT_EQ(Admit(ioctl::kAddProcess, "process code", kProcess), reply::kAddProcessSucceeded);
    ASSERT_EQ(PathCommand(ioctl::kAddNoCtrl, kDirectory), reply::kAddNoCtrlSucceeded);
  }

  Image Save() {
    Image image(kModelImageLength);
    ModelSaveImage(model(), image.data());
    return image;
  }

  // The lists and codes of SetUp are all there.
  void ExpectTheEntries() {
    EXPECT_EQ(List(ioctl::kListObjects)[0], "") << "a free slot stays free";
    EXPECT_EQ(List(ioctl::kListObjects)[1], kObject);
    EXPECT_EQ(List(ioctl::kListNoCtrl)[0], kDirectory);
    // The codes cannot be listed, so they are proven by use: the removal here and the rekey below
    // succeed only if the codes came through. Both change the model, so this check can run just
    // once on a given state.
    EXPECT_EQ(Remove(ioctl::kDeleteProcess, "process code", kProcess),
              reply::kDeleteProcessSucceeded);
    EXPECT_EQ(Rekey("object code", "new", kObject), reply::kRekeySucceeded);
  }
};

TEST_F(ImageTest, CarriesListsAndCodesAcrossARestart) {
  const Image image = Save();
  Restart();
  // Shows that the restart emptied the lists, so that what is found afterwards can only come from
  // the image.
  ASSERT_EQ(List(ioctl::kListObjects)[1], "");
  ASSERT_TRUE(ModelRestoreImage(model(), image.data(), kModelImageLength));
  ExpectTheEntries();
}

// Compares every byte, so the image may depend on nothing but the model's state, and a restore
// must bring back the clock and the pins too.
TEST_F(ImageTest, IsTheSameForTheSameLists) {
  const Image image = Save();
  Restart();
  ASSERT_TRUE(ModelRestoreImage(model(), image.data(), kModelImageLength));
  EXPECT_EQ(Save(), image);
}

// Where things are in an image.
constexpr size_t kHeader = 8;
// The lists follow each other as objects, processes and directories, with kSlotCount entries each.
// Slot(2, 0), the first directory, is therefore at 8 + 2 * kSlotCount * sizeof(ModelEntry).
constexpr size_t Slot(int list, int slot) {
  return kHeader + (static_cast<size_t>(list) * kSlotCount + slot) * sizeof(ModelEntry);
}
constexpr size_t kDigestOffset = offsetof(ModelEntry, digest);
// The checksum field is the last thing in the image, and the checksum covers all that is before
// it.
constexpr size_t kCheckOffset = kModelImageLength - kModelImageCheckLength;
// The clock begins right behind the last entry, where an image of the lists alone has its checksum
// field.
constexpr size_t kClock = kModelListsImageLength - kModelImageCheckLength;
// One pin of four bytes for each slot, counted through all three lists: the pin of slot 1 is at
// kPins + 4.
constexpr size_t kPins = kClock + 4;

// Writes a fresh checksum, so that only the damage done before is seen.
void Reseal(Image* image) {
  // Only the first four bytes of the field are written; those behind them stay as they were.
  StoreLittleEndian32(model::Crc32c(image->data(), kCheckOffset), image->data() + kCheckOffset);
}

// The lists of the image as an earlier version wrote them, without the
// record of accepted requests: version 1 with the MD5 in the whole checksum
// field, version 2 with the CRC-32C.
constexpr size_t kListsCheckOffset = kModelListsImageLength - kModelImageCheckLength;
// Cuts the image behind its last entry, sets the version byte and appends a zeroed checksum field.
// The version must be set before the checksum is taken, which covers it. The CRC-32C fills four
// bytes of the field and leaves the rest zero.
Image AsFormerVersion(const Image& image, uint8_t version) {
  Image former(image.begin(), image.begin() + kListsCheckOffset);
  former[4] = version;
  former.resize(kModelListsImageLength);
  if (version == 1) {
    Md5Digest(former.data(), kListsCheckOffset, former.data() + kListsCheckOffset);
  } else {
    StoreLittleEndian32(model::Crc32c(former.data(), kListsCheckOffset),
                        former.data() + kListsCheckOffset);
  }
  return former;
}
Image AsVersionOne(const Image& image) { return AsFormerVersion(image, 1); }

TEST_F(ImageTest, OfTheFormerVersionsIsStillRead) {
  const Image image = Save();
  for (const uint8_t version : {1, 2}) {
    // ExpectTheEntries changes the model, so each version starts from an empty one.
    Restart();
    const Image former = AsFormerVersion(image, version);
    EXPECT_EQ(ModelImageLength(former.data()), kModelListsImageLength);
    // The version of the image also decides which change records go with it: an image without the
    // record of accepted requests takes the shorter ones that hold a slot alone.
    EXPECT_EQ(ModelChangeRecordLength(former.data()), kModelSlotRecordLength);
    ASSERT_TRUE(ModelRestoreImage(model(), former.data(), kModelListsImageLength)) << +version;
    ExpectTheEntries();
  }
}

TEST_F(ImageTest, IsWrittenInTheCurrentVersion) {
  const Image image = Save();
  EXPECT_EQ(image[4], 3);
  EXPECT_EQ(ModelImageLength(image.data()), kModelImageLength);
  EXPECT_EQ(ModelChangeRecordLength(image.data()), kModelChangeRecordLength);
  EXPECT_EQ(LoadLittleEndian32(image.data() + kCheckOffset),
            model::Crc32c(image.data(), kCheckOffset));
  // The checksum field has 16 bytes: the four of the CRC-32C, then 12 that must be zero.
  EXPECT_EQ(Image(image.begin() + kCheckOffset + 4, image.end()), Image(12, 0));
}

// One way to spoil a saved image. The function changes the bytes, and lengthChange is added to
// kModelImageLength to give the length that the restore is told.
struct Damage {
  const char* name;
  void (*spoil)(Image* image);
  int lengthChange;
};
// Names the case in test names and failure messages.
void PrintTo(const Damage& value, std::ostream* out) { *out << value.name; }

// Cases that reseal the image get past the checksum, so that the check of the content itself has
// to refuse them. Those that do not reseal it test the length or the checksum.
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
       (*image)[4] = 4;
       // 4 is one above the current version, and with a fresh checksum it is the only thing wrong.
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
       // Fills the vector up with zeros again. The restore is still told the length of a lists
       // image, which lengthChange brings about.
       image->resize(kModelImageLength);
     },
     static_cast<int>(kModelListsImageLength) - static_cast<int>(kModelImageLength)},
    {"ARowUsedAfterTheClock",
     [](Image* image) {
       // The sealed requests of SetUp used rows at times later than 0, so a clock set back to 0
       // contradicts them.
       StoreLittleEndian32(0, image->data() + kClock);
       Reseal(image);
     },
     0},
    {"APinOfAFreeSlot",
     [](Image* image) {
       // The first pin belongs to object slot 0, which SetUp left free; a slot without an entry
       // may not point to a row.
       StoreLittleEndian32(1, image->data() + kPins);
       Reseal(image);
     },
     0},
    {"APinOfAFreeRow",
     [](Image* image) {
       // Pins count the rows from 1, so kModelAcceptedRows means the last row. It is in range, but
       // SetUp's few requests left that row free. The pin is that of slot 1, which is used, so
       // only the row is wrong.
       StoreLittleEndian32(kModelAcceptedRows, image->data() + kPins + 4 * 1);
       Reseal(image);
     },
     0},
    {"APinBeyondTheRows",
     [](Image* image) {
       // One more than the last row, so out of range whatever the rows hold.
       StoreLittleEndian32(kModelAcceptedRows + 1, image->data() + kPins + 4 * 1);
       Reseal(image);
     },
     0},
    {"AnEntryByteWithoutReseal", [](Image* image) { (*image)[Slot(0, 1)] ^= 1; }, 0},
    {"PathWithoutNul",
     [](Image* image) {
       // Fills the whole path field and leaves no room for a NUL; a reader that trusted it would
       // run on into the bytes behind the path.
       std::fill_n(image->begin() + Slot(0, 1), kPathFieldLength, 'A');
       Reseal(image);
     },
     0},
    {"BytesBehindTheNul",
     [](Image* image) {
       (*image)[Slot(0, 1) + 200] = 'x';
       // kObject has 13 characters, so its NUL is at offset 13, and offset 200 is in the part of
       // the field that must be zero.
       Reseal(image);
     },
     0},
    {"DigestOfAFreeSlot",
     [](Image* image) {
       (*image)[Slot(0, 0) + kDigestOffset] = 1;
       // Object slot 0 has no path, so it must have no digest either.
       Reseal(image);
     },
     0},
    {"DigestOfANonControlledDirectory",
     [](Image* image) {
       (*image)[Slot(2, 0) + kDigestOffset] = 1;
       // Slot(2, 0) holds kDirectory. Directories are added without a code, so their digest must
       // stay zero.
       Reseal(image);
     },
     0},
    {"OnePathTwice",
     [](Image* image) {
       // Copies kObject from slot 1 into the free slot 2. Each entry is valid alone; only the
       // comparison between slots can find the fault.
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
  // The restore may read as many bytes as it is told, so the vector must hold them. This is why
  // OneByteLong really appends a byte.
  ASSERT_LE(length, image.size());
  EXPECT_FALSE(ModelRestoreImage(model(), image.data(), length));
  // The model still had its entries when the restore was tried, so a restore that wrote some of
  // them before it refused would show here.
  ExpectTheEntries();
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedImageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// Change records: every change writes one slot, and a sealed one a row of
// the record of accepted requests; records of the changes since an image,
// restored onto it, give the lists and the record as they are.
class SlotRecordTest : public ImageTest {
 protected:
  // Saves any slot as it is now, whether or not it was the last to change. Without a row, the
  // record carries the slot alone.
  Image Record(uint32_t slot, uint32_t row = kNoModelRow) {
    Image record(kModelChangeRecordLength);
    EXPECT_TRUE(ModelSaveChange(model(), {slot, row}, record.data()));
    return record;
  }
  // Must be called right after the change it is meant for, since the next one replaces what
  // ModelLastChange gives.
  Image RecordOfTheChange() {
    const ModelChange change = ModelLastChange(model());
    return Record(change.slot, change.row);
  }
  uint32_t ChangedSlot() { return ModelLastChange(model()).slot; }
  bool WroteARow() { return ModelLastChange(model()).row != kNoModelRow; }
};

TEST_F(SlotRecordTest, NameTheSlotAndRowEachChangeWrote) {
  ASSERT_EQ(Admit(ioctl::kAddObject, "code", "C:\\New"), reply::kAddObjectSucceeded);
  EXPECT_EQ(ChangedSlot(), 0u) << "the first free slot";
  EXPECT_TRUE(WroteARow());
  ASSERT_EQ(Rekey("object code", "new", kObject), reply::kRekeySucceeded);
  EXPECT_EQ(ChangedSlot(), 1u);
  EXPECT_TRUE(WroteARow());
  ASSERT_EQ(Remove(ioctl::kDeleteProcess, "process code", kProcess),
            reply::kDeleteProcessSucceeded);
  // Slot numbers run on through the three lists, so the first process is at kSlotCount, and the
  // second directory below at 2 * kSlotCount + 1.
  EXPECT_EQ(ChangedSlot(), kSlotCount);
  EXPECT_TRUE(WroteARow());
  ASSERT_EQ(PathCommand(ioctl::kAddNoCtrl, "E:\\Other"), reply::kAddNoCtrlSucceeded);
  EXPECT_EQ(ChangedSlot(), 2 * kSlotCount + 1);
  EXPECT_FALSE(WroteARow()) << "an unsealed change";
}

TEST_F(SlotRecordTest, OfTheFormerVersionAreStillRead) {
  // Saved before the directory is added, so that only the record can bring it back.
  const Image former = AsFormerVersion(Save(), 2);
  ASSERT_EQ(PathCommand(ioctl::kAddNoCtrl, "E:\\Other"), reply::kAddNoCtrlSucceeded);
  Image record = RecordOfTheChange();
  std::copy_n(record.begin(), kModelSlotRecordLength - 4, record.begin());
  record.resize(kModelSlotRecordLength);
  // The shorter record ends in its own CRC-32C, taken over all but its last four bytes.
  StoreLittleEndian32(model::Crc32c(record.data(), kModelSlotRecordLength - 4),
                      record.data() + kModelSlotRecordLength - 4);
  Restart();
  ASSERT_TRUE(ModelRestoreImage(model(), former.data(), kModelListsImageLength));
  ASSERT_TRUE(ModelRestoreChange(model(), record.data(), kModelSlotRecordLength));
  EXPECT_EQ(List(ioctl::kListNoCtrl)[1], "E:\\Other");
}

TEST_F(SlotRecordTest, RestoredOntoTheImageGiveTheListsOfTheChanges) {
  const Image before = Save();
  std::vector<Image> records;
  ASSERT_EQ(Admit(ioctl::kAddObject, "code", "C:\\New"), reply::kAddObjectSucceeded);
  records.push_back(RecordOfTheChange());
  ASSERT_EQ(Rekey("object code", "new", kObject), reply::kRekeySucceeded);
  records.push_back(RecordOfTheChange());
  ASSERT_EQ(Remove(ioctl::kDeleteProcess, "process code", kProcess),
            reply::kDeleteProcessSucceeded);
  records.push_back(RecordOfTheChange());
  const Image after = Save();
  Restart();
  ASSERT_TRUE(ModelRestoreImage(model(), before.data(), kModelImageLength));
  // The records are applied in the order of the changes, onto the image saved before the first of
  // them.
  for (const Image& record : records) {
    ASSERT_TRUE(ModelRestoreChange(model(), record.data(), kModelChangeRecordLength));
  }
  // The whole image is compared, so the rows, pins and clock must match as well as the lists.
  EXPECT_EQ(Save(), after);
  EXPECT_EQ(Remove(ioctl::kDeleteObject, "new", kObject), reply::kDeleteObjectSucceeded)
      << "the new code holds";
}

TEST_F(SlotRecordTest, NoSlotOrRowBeyondTheModelIsSaved) {
  Image record(kModelChangeRecordLength, 0xAB);
  // Slots and rows count from 0 here, so both limits are the first number past the end. A refused
  // save must leave the buffer's 0xAB bytes alone.
  EXPECT_FALSE(ModelSaveChange(model(), {kModelSlots, kNoModelRow}, record.data()));
  EXPECT_FALSE(ModelSaveChange(model(), {0, kModelAcceptedRows}, record.data()));
  EXPECT_EQ(record, Image(kModelChangeRecordLength, 0xAB));
}

constexpr size_t kRecordEntry = 4;
// A record holds the slot's number in four bytes, the entry, the pin, the number of the row four
// bytes further on, and in its last four bytes the checksum.
constexpr size_t kRecordPin = kRecordEntry + sizeof(ModelEntry);
constexpr size_t kRecordCheck = kModelChangeRecordLength - 4;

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

// The slot picks what is spoilt: 1 holds kObject, 0 is free, and 2 * kSlotCount holds kDirectory.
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
    {"APathHoldingEscAndLf", 1,
     [](Image* record) {
       (*record)[kRecordEntry + 2] = 0x1B;
       (*record)[kRecordEntry + 3] = '\n';
       // Turns "C:\Data\Plans" into "C:", ESC, LF, "ata\Plans". The path still ends in a NUL
       // within its field, so only its control characters can be the reason to refuse it.
       ResealRecord(record);
     },
     0},
    {"ADirectoryPathHoldingDel", 2 * kSlotCount,
     [](Image* record) {
       (*record)[kRecordEntry + 1] = 0x7F;
       // DEL is 0x7F, above the printable characters, so a check for bytes below 0x20 alone would
       // let it through.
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
    {"ARowBeyondTheRecord", 1,
     [](Image* record) {
       // The row's number counts from 0, so this is the first one past the end.
       StoreLittleEndian32(kModelAcceptedRows, record->data() + kRecordPin + 4);
       ResealRecord(record);
     },
     0},
    {"APinOfAFreeRow", 1,
     [](Image* record) {
       // The pin counts from 1, so the same value is in range here and means the last row, which
       // is free.
       StoreLittleEndian32(kModelAcceptedRows, record->data() + kRecordPin);
       ResealRecord(record);
     },
     0},
    {"APathThatStandsInAnotherSlot", 1,
     [](Image* record) {
       // The record of slot 1 now claims slot 0. Restoring it would put kObject into the list a
       // second time, as slot 1 still holds it.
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
  // The changes in the table are 0 or -1, so the length never goes past the record's buffer.
  const auto length = static_cast<uint32_t>(kModelChangeRecordLength + GetParam().lengthChange);
  EXPECT_FALSE(ModelRestoreChange(model(), record.data(), length));
  ExpectTheEntries();
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedSlotRecordTest, ::testing::ValuesIn(kRecordDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane
