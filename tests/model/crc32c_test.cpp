// CRC-32C: the check values of RFC 3720 (B.4) and of the Rocksoft model,
// and the eight-byte steps against the bit-by-bit definition at every
// length and alignment of a short buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "driver/model/crc32c.h"

namespace kelvane {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Crc(const Bytes& bytes) {
  return model::Crc32c(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

TEST(Crc32cTest, GivesTheCheckValues) {
  Bytes ascending(32);
  std::iota(ascending.begin(), ascending.end(), 0);
  const Bytes descending(ascending.rbegin(), ascending.rend());
  const Bytes digits = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(Crc(Bytes(32, 0x00)), 0x8A9136AAu);
  EXPECT_EQ(Crc(Bytes(32, 0xFF)), 0x62A8AB43u);
  EXPECT_EQ(Crc(ascending), 0x46DD794Eu);
  EXPECT_EQ(Crc(descending), 0x113FDB5Cu);
  EXPECT_EQ(Crc(digits), 0xE3069283u);
  EXPECT_EQ(Crc({}), 0u);
}

uint32_t BitByBit(const uint8_t* bytes, uint32_t length) {
  uint32_t crc = 0xFFFFFFFF;
  for (uint32_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0x82F63B78u : 0u);
  }
  return ~crc;
}

TEST(Crc32cTest, MatchesTheDefinitionAtEveryLengthAndOffset) {
  Bytes bytes(80);
  uint32_t state = 12345;
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>((state = state * 1103515245 + 12345) >> 16);
  for (uint32_t offset = 0; offset < 8; ++offset) {
    for (uint32_t length = 0; offset + length <= bytes.size(); ++length) {
      ASSERT_EQ(model::Crc32c(bytes.data() + offset, length), BitByBit(bytes.data() + offset, length))
          << "offset " << offset << ", length " << length;
    }
  }
}

}  // namespace
}  // namespace kelvane
