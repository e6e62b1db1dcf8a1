// CRC-32C (Castagnoli, the checksum of iSCSI and ext4): the model's check
// against damage of what a host persists. Damage, not tampering: whoever
// can rewrite the file can recompute it.
#ifndef KELVANE_DRIVER_MODEL_CRC32C_H
#define KELVANE_DRIVER_MODEL_CRC32C_H

#include <stdint.h>

namespace kelvane::model {

// The CPU's own instruction where it has one (x86 with SSE 4.2), else
// slicing by eight.
uint32_t Crc32c(const uint8_t* bytes, uint32_t length);

// Slicing by eight alone, and whether Crc32c takes the instruction, so
// that tests hold both ways to the definition.
uint32_t Crc32cBySlicing(const uint8_t* bytes, uint32_t length);
bool Crc32cInstructionUsable();

}  // namespace kelvane::model

#endif  // KELVANE_DRIVER_MODEL_CRC32C_H
