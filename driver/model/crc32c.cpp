// Slicing by eight: eight tables, made at compile time, fold eight bytes a
// step, so that a whole image costs a fraction of a millisecond.
#include "driver/model/crc32c.h"

namespace kelvane::model {
namespace {

constexpr uint32_t kPolynomial = 0x82F63B78;  // 0x1EDC6F41, bits reversed

struct Tables {
  uint32_t slice[8][256];
};

constexpr Tables MakeTables() {
  Tables tables{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    uint32_t crc = byte;
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (kPolynomial & (0u - (crc & 1)));
    tables.slice[0][byte] = crc;
  }
  for (uint32_t byte = 0; byte < 256; ++byte) {
    for (int slice = 1; slice < 8; ++slice) {
      const uint32_t before = tables.slice[slice - 1][byte];
      tables.slice[slice][byte] = before >> 8 ^ tables.slice[0][before & 0xFF];
    }
  }
  return tables;
}

constexpr Tables kTables = MakeTables();

}  // namespace

uint32_t Crc32c(const uint8_t* bytes, uint32_t length) {
  const auto& t = kTables.slice;
  uint32_t crc = 0xFFFFFFFF;
  for (; length >= 8; bytes += 8, length -= 8) {
    crc = t[7][(crc ^ bytes[0]) & 0xFF] ^ t[6][(crc >> 8 ^ bytes[1]) & 0xFF] ^
          t[5][(crc >> 16 ^ bytes[2]) & 0xFF] ^ t[4][crc >> 24 ^ bytes[3]] ^ t[3][bytes[4]] ^
          t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]];
  }
  for (; length > 0; ++bytes, --length) crc = crc >> 8 ^ t[0][(crc ^ *bytes) & 0xFF];
  return ~crc;
}

}  // namespace kelvane::model
