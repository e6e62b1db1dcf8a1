// The persisted lists, and the single-slot records a host journals between
// two images.
//
// Image layout: the magic "KVDS", the version as a 32-bit little-endian
// word, every slot of the three lists in order (path field, then digest),
// and last a 16-byte checksum field over all bytes before it, against
// damage. Version 2, the one written, has the CRC-32C there (little-endian)
// and zeros behind it; version 1 had the MD5, and is still read. The field
// keeps one length for both, so that the length of a file alone says
// whether it can be an image.
//
// Slot record layout: the slot's number over the three lists and its entry,
// then the CRC-32C of both, little-endian.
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
constexpr uint32_t kHeaderLength = sizeof kMagic + sizeof kVersionCrc;
constexpr uint32_t kChecksumOffset = kModelImageLength - kModelImageCheckLength;
constexpr uint32_t kCrcLength = 4;
constexpr uint32_t kRecordChecked = kModelSlotRecordLength - kCrcLength;

static_assert(kHeaderLength + kListKinds * sizeof(ModelList) == kChecksumOffset, "image layout");
static_assert(kModelImageCheckLength == kDigestLength, "the field held an MD5");

bool Md5Matches(const uint8_t* image) {
  uint8_t checksum[kDigestLength];
  Md5Digest(image, kChecksumOffset, checksum);
  return EqualInConstantTime(checksum, image + kChecksumOffset, kDigestLength);
}

bool CrcMatches(const uint8_t* image) {
  const uint8_t* field = image + kChecksumOffset;
  return LoadLittleEndian32(field) == model::Crc32c(image, kChecksumOffset) &&
         AllZero(field + kCrcLength, kModelImageCheckLength - kCrcLength);
}

bool ChecksumMatches(const uint8_t* image) {
  const uint8_t* version = image + sizeof kMagic;
  if (EqualInConstantTime(version, kVersionCrc, sizeof kVersionCrc)) {
    return CrcMatches(image);
  }
  return EqualInConstantTime(version, kVersionMd5, sizeof kVersionMd5) && Md5Matches(image);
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

// The entry may stand in its slot: well-formed for its list, its path in
// no other slot of it.
bool FitsSlot(DriverModel* model, uint32_t slot, const ModelEntry& entry) {
  ModelList& list = model->lists[slot / kSlotCount];
  if (!model::IsWellFormed(entry, slot / kSlotCount != IndexOf(ListKind::kNoCtrl))) return false;
  const ModelEntry* holder = entry.path[0] != 0 ? model::FindEntry(&list, entry.path) : nullptr;
  return holder == nullptr || holder == &list.entries[slot % kSlotCount];
}

}  // namespace

void ModelSaveImage(const DriverModel* model, uint8_t image[kModelImageLength]) {
  CopyBytes(image, kMagic, sizeof kMagic);
  CopyBytes(image + sizeof kMagic, kVersionCrc, sizeof kVersionCrc);
  CopyBytes(image + kHeaderLength, reinterpret_cast<const uint8_t*>(model->lists),
                   sizeof model->lists);
  uint8_t* field = image + kChecksumOffset;
  SecureWipe(field, kModelImageCheckLength);
  StoreLittleEndian32(model::Crc32c(image, kChecksumOffset), field);
}

bool ModelRestoreImage(DriverModel* model, const uint8_t* image, uint32_t length) {
  if (length != kModelImageLength) return false;
  if (!EqualInConstantTime(image, kMagic, sizeof kMagic)) return false;
  if (!ChecksumMatches(image)) return false;
  const auto* lists = reinterpret_cast<const ModelList*>(image + kHeaderLength);
  for (uint32_t list = 0; list < kListKinds; ++list) {
    if (!ListIsWellFormed(lists[list], list != IndexOf(ListKind::kNoCtrl))) return false;
  }
  CopyBytes(reinterpret_cast<uint8_t*>(model->lists), image + kHeaderLength, sizeof model->lists);
  return true;
}

uint32_t ModelChangedSlot(const DriverModel* model) { return model->changedSlot; }

bool ModelSaveSlot(const DriverModel* model, uint32_t slot,
                   uint8_t record[kModelSlotRecordLength]) {
  if (slot >= kModelSlots) return false;
  StoreLittleEndian32(slot, record);
  const ModelEntry& entry = model->lists[slot / kSlotCount].entries[slot % kSlotCount];
  CopyBytes(record + 4, reinterpret_cast<const uint8_t*>(&entry), sizeof entry);
  StoreLittleEndian32(model::Crc32c(record, kRecordChecked), record + kRecordChecked);
  return true;
}

bool ModelRestoreSlot(DriverModel* model, const uint8_t* record, uint32_t length) {
  if (length != kModelSlotRecordLength) return false;
  if (LoadLittleEndian32(record + kRecordChecked) != model::Crc32c(record, kRecordChecked)) {
    return false;
  }
  const uint32_t slot = LoadLittleEndian32(record);
  if (slot >= kModelSlots) return false;
  ModelEntry entry;
  CopyBytes(reinterpret_cast<uint8_t*>(&entry), record + 4, sizeof entry);
  const bool fits = FitsSlot(model, slot, entry);
  if (fits) model->lists[slot / kSlotCount].entries[slot % kSlotCount] = entry;
  SecureWipeObject(entry);
  return fits;
}

}  // namespace kelvane
