// CRC-32C: the check values of RFC 3720 (B.4) and of the Rocksoft model,
// and both ways to it (the CPU's instruction where Crc32c takes it, and
// slicing by eight) against the bit-by-bit definition at every length and
// alignment of a short buffer, and against each other over an image's
// length.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "driver/model/crc32c.h"
#include "driver/model/model.h"

namespace kelvane {
namespace {

using Bytes = std::vector<uint8_t>;
using Way = uint32_t (*)(const uint8_t*, uint32_t);

struct NamedWay {
  const char* name;
  Way crc;
};

// Crc32c is the instruction where the CPU has it, else the slicing again.
const NamedWay kWays[] = {{"Crc32c", model::Crc32c}, {"slicing", model::Crc32cBySlicing}};

Bytes Noise(size_t length) {
  Bytes bytes(length);
  uint32_t state = 12345;
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>((state = state * 1103515245 + 12345) >> 16);
  return bytes;
}

TEST(Crc32cTest, GivesTheCheckValues) {
  Bytes ascending(32);
  std::iota(ascending.begin(), ascending.end(), 0);
  const Bytes descending(ascending.rbegin(), ascending.rend());
  const Bytes digits = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  const struct {
    Bytes bytes;
    uint32_t crc;
  } kChecks[] = {{Bytes(32, 0x00), 0x8A9136AAu}, {Bytes(32, 0xFF), 0x62A8AB43u},
                 {ascending, 0x46DD794Eu},       {descending, 0x113FDB5Cu},
                 {digits, 0xE3069283u},          {{}, 0u}};
  for (const NamedWay& way : kWays) {
    for (const auto& check : kChecks) {
      EXPECT_EQ(way.crc(check.bytes.data(), static_cast<uint32_t>(check.bytes.size())), check.crc)
          << way.name << ", " << check.bytes.size() << " bytes";
    }
  }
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
  const Bytes bytes = Noise(80);
  for (const NamedWay& way : kWays) {
    for (uint32_t offset = 0; offset < 8; ++offset) {
      for (uint32_t length = 0; offset + length <= bytes.size(); ++length) {
        ASSERT_EQ(way.crc(bytes.data() + offset, length), BitByBit(bytes.data() + offset, length))
            << way.name << ", offset " << offset << ", length " << length;
      }
    }
  }
}

TEST(Crc32cTest, TheInstructionAgreesWithTheSlicingOverAnImage) {
  if (!model::Crc32cInstructionUsable()) {
    GTEST_SKIP() << "this CPU has no crc32 instruction: Crc32c is the slicing";
  }
  const Bytes image = Noise(kModelImageLength);
  const uint32_t length = kModelImageLength - kModelImageCheckLength;
  for (uint32_t offset = 0; offset < 4; ++offset) {
    EXPECT_EQ(model::Crc32c(image.data() + offset, length),
              model::Crc32cBySlicing(image.data() + offset, length))
        << "offset " << offset;
  }
}

}  // namespace
}  // namespace kelvane
