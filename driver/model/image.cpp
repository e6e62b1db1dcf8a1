// The persisted lists, and the single-slot records a host journals between
// two images.
//
// Image layout: the magic "KVDS", the version as a 32-bit little-endian
// word, every slot of the three lists in order (path field, then digest),
// in version 3 the record of accepted requests (the clock, the row each
// slot pins, every row), and last a 16-byte checksum field over all bytes
// before it, against damage. Versions 2 and 3 have the CRC-32C there
// (little-endian) and zeros behind it; version 1 had the MD5. Versions 1
// and 2 held the lists alone, and are still read.
//
// Change record layout: the slot's number over the three lists, its
// entry, the row it pins, the number of the row written (kNoModelRow for
// none) and that row, then the CRC-32C of all before, little-endian. The
// records behind a version 1 or 2 image held the slot's number and entry
// alone. Every word is little-endian.
#include <stddef.h>

#include "base/byte_order.h"
#include "base/bytes.h"
#include "base/wipe.h"
#include "driver/model/crc32c.h"
#include "driver/model/entries.h"
#include "driver/model/model.h"
#include "driver/model/path_fields.h"
#include "crypto/md5.h"

namespace kelvane {
namespace {

constexpr uint8_t kMagic[4] = {'K', 'V', 'D', 'S'};
constexpr uint8_t kVersionMd5[4] = {1, 0, 0, 0};
constexpr uint8_t kVersionCrc[4] = {2, 0, 0, 0};
constexpr uint8_t kVersionAccepted[4] = {3, 0, 0, 0};
constexpr uint32_t kHeaderLength = kModelImageHeaderLength;
constexpr uint32_t kAcceptedOffset = kHeaderLength + kListKinds * sizeof(ModelList);
constexpr uint32_t kCrcLength = 4;
constexpr uint32_t kRowLength = sizeof(ModelAcceptedRow);
constexpr uint32_t kRecordEntry = 4;
constexpr uint32_t kRecordPin = kRecordEntry + sizeof(ModelEntry);
constexpr uint32_t kRecordRow = kRecordPin + 8;
constexpr uint32_t kRecordChecked = kModelChangeRecordLength - kCrcLength;
constexpr uint32_t kSlotRecordChecked = kModelSlotRecordLength - kCrcLength;

static_assert(kAcceptedOffset + kModelImageCheckLength == kModelListsImageLength, "image layout");
static_assert(kRecordRow + kRowLength == kRecordChecked, "record layout");
static_assert(kModelImageCheckLength == kDigestLength, "the field held an MD5");
static_assert(kRowLength == kModelMarkLength * (kModelRowRequests + 1) + 8, "row layout");
// Rows lie in memory as they are stored, but for the byte order of their
// two words: a run of rows is one copy, and then its words put right.
static_assert(offsetof(ModelAcceptedRow, requests) == kModelMarkLength, "row layout");
static_assert(offsetof(ModelAcceptedRow, lastUse) == kRowLength - 8, "row layout");
static_assert(offsetof(ModelAcceptedRow, next) == kRowLength - 4, "row layout");

bool Md5Matches(const uint8_t* image, uint32_t checked) {
  uint8_t checksum[kDigestLength];
  Md5Digest(image, checked, checksum);
  return EqualInConstantTime(checksum, image + checked, kDigestLength);
}

bool CrcMatches(const uint8_t* image, uint32_t checked) {
  const uint8_t* field = image + checked;
  return LoadLittleEndian32(field) == model::Crc32c(image, checked) &&
         AllZero(field + kCrcLength, kModelImageCheckLength - kCrcLength);
}

bool IsVersion(const uint8_t* header, const uint8_t (&version)[4]) {
  return EqualInConstantTime(header, kMagic, sizeof kMagic) &&
         EqualInConstantTime(header + sizeof kMagic, version, sizeof version);
}

bool ChecksumMatches(const uint8_t* image, uint32_t length) {
  const uint32_t checked = length - kModelImageCheckLength;
  return IsVersion(image, kVersionMd5) ? Md5Matches(image, checked) : CrcMatches(image, checked);
}

void SaveRows(const ModelAcceptedRow* rows, uint32_t count, uint8_t* out) {
  CopyBytes(out, reinterpret_cast<const uint8_t*>(rows), count * kRowLength);
  for (uint32_t i = 0; i < count; ++i, out += kRowLength) {
    StoreLittleEndian32(rows[i].lastUse, out + kRowLength - 8);
    StoreLittleEndian32(rows[i].next, out + kRowLength - 4);
  }
}

// Rows that StoredRowIsWellFormed has passed.
void LoadRows(const uint8_t* in, uint32_t count, ModelAcceptedRow* rows) {
  CopyBytes(reinterpret_cast<uint8_t*>(rows), in, count * kRowLength);
  for (uint32_t i = 0; i < count; ++i, in += kRowLength) {
    rows[i].lastUse = LoadLittleEndian32(in + kRowLength - 8);
    rows[i].next = LoadLittleEndian32(in + kRowLength - 4);
  }
}

uint32_t StoredLastUse(const uint8_t* in) { return LoadLittleEndian32(in + kRowLength - 8); }

// A row well-formed for an image or a record, read where it is stored:
// free and all zero, or used.
bool StoredRowIsWellFormed(const uint8_t* in) {
  if (StoredLastUse(in) == 0) return AllZero(in, kRowLength);
  return LoadLittleEndian32(in + kRowLength - 4) < kModelRowRequests;
}

// False, with `row` untouched, when the bytes are no well-formed row.
bool LoadRow(const uint8_t* in, ModelAcceptedRow* row) {
  if (!StoredRowIsWellFormed(in)) return false;
  LoadRows(in, 1, row);
  return true;
}

// The record in a version 3 image, where it starts: the clock, the row
// each slot pins, the rows.
constexpr uint32_t kPinsOffset = 4;
constexpr uint32_t kRowsOffset = kPinsOffset + 4 * kModelSlots;

// A slot may pin a used row only, and only while it holds an entry.
bool PinFits(uint32_t pin, const ModelEntry& entry, const uint8_t* rowBytes) {
  if (pin == 0) return true;
  return pin <= kModelAcceptedRows && entry.path[0] != 0 &&
         StoredLastUse(rowBytes + (pin - 1) * kRowLength) != 0;
}

// Every row of the image's record well-formed and used no later than its
// clock, every pin fitting.
bool AcceptedIsWellFormed(const uint8_t* in, const ModelList* lists) {
  const uint32_t clock = LoadLittleEndian32(in);
  const uint8_t* rows = in + kRowsOffset;
  bool wellFormed = true;
  for (uint32_t i = 0; i < kModelAcceptedRows && wellFormed; ++i) {
    const uint8_t* row = rows + i * kRowLength;
    wellFormed = StoredRowIsWellFormed(row) && StoredLastUse(row) <= clock;
  }
  for (uint32_t slot = 0; slot < kModelSlots && wellFormed; ++slot) {
    const ModelEntry& entry = lists[slot / kSlotCount].entries[slot % kSlotCount];
    wellFormed = PinFits(LoadLittleEndian32(in + kPinsOffset + 4 * slot), entry, rows);
  }
  return wellFormed;
}

void LoadAccepted(const uint8_t* in, ModelAccepted* accepted) {
  accepted->clock = LoadLittleEndian32(in);
  for (uint32_t slot = 0; slot < kModelSlots; ++slot) {
    accepted->rowOfSlot[slot] = LoadLittleEndian32(in + kPinsOffset + 4 * slot);
  }
  LoadRows(in + kRowsOffset, kModelAcceptedRows, accepted->rows);
}

// Each entry well-formed, and no path twice in one list.
bool ListIsWellFormed(const ModelList& list, bool hasDigests) {
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    const ModelEntry& entry = list.entries[i];
    if (!model::IsWellFormed(entry, hasDigests)) return false;
    for (uint32_t j = 0; j < i && entry.path[0] != 0; ++j) {
      if (model::SamePath(entry.path, list.entries[j].path)) return false;
    }
  }
  return true;
}

// The entry may stand in its slot: well-formed for its list, a path an
// addition would take (no control byte), in no other slot of it.
bool FitsSlot(DriverModel* model, uint32_t slot, const ModelEntry& entry) {
  ModelList& list = model->lists[slot / kSlotCount];
  if (!model::IsWellFormed(entry, slot / kSlotCount != IndexOf(ListKind::kNoCtrl))) return false;
  if (model::HoldsControlByte(entry.path)) return false;
  const ModelEntry* holder = entry.path[0] != 0 ? model::FindEntry(&list, entry.path) : nullptr;
  return holder == nullptr || holder == &list.entries[slot % kSlotCount];
}

}  // namespace

uint32_t ModelImageLength(const uint8_t header[kModelImageHeaderLength]) {
  if (IsVersion(header, kVersionAccepted)) return kModelImageLength;
  if (IsVersion(header, kVersionCrc) || IsVersion(header, kVersionMd5)) {
    return kModelListsImageLength;
  }
  return 0;
}

uint32_t ModelChangeRecordLength(const uint8_t header[kModelImageHeaderLength]) {
  const uint32_t image = ModelImageLength(header);
  if (image == 0) return 0;
  return image == kModelImageLength ? kModelChangeRecordLength : kModelSlotRecordLength;
}

void ModelSaveImage(const DriverModel* model, uint8_t image[kModelImageLength]) {
  CopyBytes(image, kMagic, sizeof kMagic);
  CopyBytes(image + sizeof kMagic, kVersionAccepted, sizeof kVersionAccepted);
  CopyBytes(image + kHeaderLength, reinterpret_cast<const uint8_t*>(model->lists),
            sizeof model->lists);
  const ModelAccepted& accepted = model->accepted;
  uint8_t* out = image + kAcceptedOffset;
  StoreLittleEndian32(accepted.clock, out);
  for (uint32_t slot = 0; slot < kModelSlots; ++slot) {
    StoreLittleEndian32(accepted.rowOfSlot[slot], out + 4 + 4 * slot);
  }
  SaveRows(accepted.rows, kModelAcceptedRows, out + 4 + 4 * kModelSlots);
  uint8_t* field = image + kModelImageLength - kModelImageCheckLength;
  SecureWipe(field, kModelImageCheckLength);
  StoreLittleEndian32(model::Crc32c(image, kModelImageLength - kModelImageCheckLength), field);
}

bool ModelRestoreImage(DriverModel* model, const uint8_t* image, uint32_t length) {
  if (length < kModelImageHeaderLength || length != ModelImageLength(image)) return false;
  if (!ChecksumMatches(image, length)) return false;
  const auto* lists = reinterpret_cast<const ModelList*>(image + kHeaderLength);
  for (uint32_t list = 0; list < kListKinds; ++list) {
    if (!ListIsWellFormed(lists[list], list != IndexOf(ListKind::kNoCtrl))) return false;
  }
  const bool withRecord = length == kModelImageLength;
  if (withRecord && !AcceptedIsWellFormed(image + kAcceptedOffset, lists)) return false;
  CopyBytes(reinterpret_cast<uint8_t*>(model->lists), image + kHeaderLength, sizeof model->lists);
  SecureWipeObject(model->accepted);
  if (withRecord) LoadAccepted(image + kAcceptedOffset, &model->accepted);
  return true;
}

ModelChange ModelLastChange(const DriverModel* model) {
  return {model->changedSlot, model->changedRow};
}

bool ModelSaveChange(const DriverModel* model, ModelChange change,
                     uint8_t record[kModelChangeRecordLength]) {
  if (change.slot >= kModelSlots) return false;
  if (change.row >= kModelAcceptedRows && change.row != kNoModelRow) return false;
  StoreLittleEndian32(change.slot, record);
  const ModelEntry& entry = model->lists[change.slot / kSlotCount].entries[change.slot % kSlotCount];
  CopyBytes(record + kRecordEntry, reinterpret_cast<const uint8_t*>(&entry), sizeof entry);
  StoreLittleEndian32(model->accepted.rowOfSlot[change.slot], record + kRecordPin);
  StoreLittleEndian32(change.row, record + kRecordPin + 4);
  constexpr ModelAcceptedRow kNoRow = {};
  SaveRows(change.row == kNoModelRow ? &kNoRow : &model->accepted.rows[change.row], 1,
           record + kRecordRow);
  StoreLittleEndian32(model::Crc32c(record, kRecordChecked), record + kRecordChecked);
  return true;
}

bool ModelRestoreChange(DriverModel* model, const uint8_t* record, uint32_t length) {
  const bool slotAlone = length == kModelSlotRecordLength;
  if (!slotAlone && length != kModelChangeRecordLength) return false;
  const uint32_t checked = slotAlone ? kSlotRecordChecked : kRecordChecked;
  if (LoadLittleEndian32(record + checked) != model::Crc32c(record, checked)) return false;
  const uint32_t slot = LoadLittleEndian32(record);
  if (slot >= kModelSlots) return false;
  ModelEntry entry;
  CopyBytes(reinterpret_cast<uint8_t*>(&entry), record + kRecordEntry, sizeof entry);
  ModelAcceptedRow row{};
  const uint32_t pin = slotAlone ? 0 : LoadLittleEndian32(record + kRecordPin);
  const uint32_t written = slotAlone ? kNoModelRow : LoadLittleEndian32(record + kRecordPin + 4);
  ModelAccepted& accepted = model->accepted;
  bool fits = FitsSlot(model, slot, entry) &&
              (written == kNoModelRow ||
               (written < kModelAcceptedRows && LoadRow(record + kRecordRow, &row)));
  // The pin is checked against the rows as the record leaves them.
  fits = fits && (pin == 0 || (pin <= kModelAcceptedRows && entry.path[0] != 0 &&
                               (pin - 1 == written ? row : accepted.rows[pin - 1]).lastUse != 0));
  if (fits) {
    if (written != kNoModelRow) accepted.rows[written] = row;
    model->lists[slot / kSlotCount].entries[slot % kSlotCount] = entry;
    accepted.rowOfSlot[slot] = pin;
    if (row.lastUse > accepted.clock) accepted.clock = row.lastUse;
  }
  SecureWipeObject(entry);
  SecureWipeObject(row);
  return fits;
}

}  // namespace kelvane
