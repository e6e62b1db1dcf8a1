// CRC-32C (Castagnoli, the checksum of iSCSI and ext4): the model's check
// against damage of what a host persists. Damage, not tampering: whoever
// can rewrite the file can recompute it.
#ifndef KELVANE_DRIVER_MODEL_CRC32C_H
#define KELVANE_DRIVER_MODEL_CRC32C_H

#include <stdint.h>

namespace kelvane::model {

uint32_t Crc32c(const uint8_t* bytes, uint32_t length);

}  // namespace kelvane::model

#endif  // KELVANE_DRIVER_MODEL_CRC32C_H
