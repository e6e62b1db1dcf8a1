// The persisted lists. Layout: the magic "KVDS", the version as a 32-bit
// little-endian word, every slot of the three lists in order (path field,
// then digest), and last the MD5 of all bytes before it, against damage.
#include "base/bytes.h"
#include "base/wipe.h"
#include "driver/model/entries.h"
#include "driver/model/model.h"
#include "driver/model/path_fields.h"
#include "src/crypto/md5.h"

namespace kelvane {
namespace {

constexpr uint8_t kMagic[4] = {'K', 'V', 'D', 'S'};
constexpr uint8_t kVersion[4] = {1, 0, 0, 0};
constexpr uint32_t kHeaderLength = sizeof kMagic + sizeof kVersion;
constexpr uint32_t kChecksumOffset = kModelImageLength - kDigestLength;

static_assert(kHeaderLength + kListKinds * sizeof(ModelList) == kChecksumOffset, "image layout");

bool ChecksumMatches(const uint8_t* image) {
  uint8_t checksum[kDigestLength];
  Md5Digest(image, kChecksumOffset, checksum);
  return EqualInConstantTime(checksum, image + kChecksumOffset, kDigestLength);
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

}  // namespace

void ModelSaveImage(const DriverModel* model, uint8_t image[kModelImageLength]) {
  CopyBytes(image, kMagic, sizeof kMagic);
  CopyBytes(image + sizeof kMagic, kVersion, sizeof kVersion);
  CopyBytes(image + kHeaderLength, reinterpret_cast<const uint8_t*>(model->lists),
            sizeof model->lists);
  Md5Digest(image, kChecksumOffset, image + kChecksumOffset);
}

bool ModelRestoreImage(DriverModel* model, const uint8_t* image, uint32_t length) {
  if (length != kModelImageLength) return false;
  if (!EqualInConstantTime(image, kMagic, sizeof kMagic)) return false;
  if (!EqualInConstantTime(image + sizeof kMagic, kVersion, sizeof kVersion)) return false;
  if (!ChecksumMatches(image)) return false;
  const auto* lists = reinterpret_cast<const ModelList*>(image + kHeaderLength);
  for (uint32_t list = 0; list < kListKinds; ++list) {
    if (!ListIsWellFormed(lists[list], list != IndexOf(ListKind::kNoCtrl))) return false;
  }
  CopyBytes(reinterpret_cast<uint8_t*>(model->lists), image + kHeaderLength, sizeof model->lists);
  return true;
}

}  // namespace kelvane
