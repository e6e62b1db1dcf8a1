// MD5: the known answers one-shot and in pieces, the bit count, and what
// Md5Final leaves behind.
#include "crypto/md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/crypto/vectors.h"

namespace kelvane {
namespace {

using testing::Hex;
using testing::ReadVectors;
using testing::Vector;

std::string DigestOf(const std::vector<uint8_t>& message) {
  uint8_t digest[kMd5DigestLength];
  Md5Digest(message.data(), static_cast<uint32_t>(message.size()), digest);
  return Hex(digest, sizeof digest);
}

std::string FinalDigest(Md5Context* context) {
  uint8_t digest[kMd5DigestLength];
  Md5Final(digest, context);
  return Hex(digest, sizeof digest);
}

// Piece sizes fed to Md5Update in turn, repeated until the message ends;
// each plan has updates of length 0 among its pieces.
const std::vector<std::vector<uint32_t>> kPieceSizes = {
    {0, 1},           // byte by byte, an empty update before each byte
    {55, 0, 1, 0},    // up to the last byte that leaves room for the bit count
    {63, 0, 2},       // across every block boundary
    {64, 0},          // whole blocks straight from the data
    {65, 0, 0, 127},  // a block and a byte, then nearly two blocks
    {3, 61, 0, 128},  // completing a block, then two at once
};

std::string DigestInPieces(const std::vector<uint8_t>& message,
                           const std::vector<uint32_t>& sizes) {
  Md5Context context;
  Md5Init(&context);
  uint32_t offset = 0;
  for (size_t i = 0; offset < message.size(); ++i) {
    const uint32_t piece =
        std::min<uint32_t>(sizes[i % sizes.size()], static_cast<uint32_t>(message.size()) - offset);
    Md5Update(&context, message.data() + offset, piece);
    offset += piece;
  }
  Md5Update(&context, message.data() + offset, 0);
  return FinalDigest(&context);
}

class Md5KnownAnswerTest : public ::testing::TestWithParam<const char*> {};

TEST_P(Md5KnownAnswerTest, OneShot) {
  for (const Vector& vector : ReadVectors(GetParam())) {
    SCOPED_TRACE(vector.Source());
    EXPECT_EQ(DigestOf(vector.Bytes("message")), Hex(vector.Bytes("digest")));
  }
}

TEST_P(Md5KnownAnswerTest, InTwoPiecesAtEverySplitPoint) {
  for (const Vector& vector : ReadVectors(GetParam())) {
    const std::vector<uint8_t> message = vector.Bytes("message");
    for (uint32_t split = 0; split <= message.size(); ++split) {
      SCOPED_TRACE(vector.Source() + ", split at " + std::to_string(split));
      Md5Context context;
      Md5Init(&context);
      Md5Update(&context, message.data(), split);
      Md5Update(&context, message.data() + split, 0);
      Md5Update(&context, message.data() + split, static_cast<uint32_t>(message.size()) - split);
      EXPECT_EQ(FinalDigest(&context), Hex(vector.Bytes("digest")));
    }
  }
}

TEST_P(Md5KnownAnswerTest, InPiecesOfManySizes) {
  for (const Vector& vector : ReadVectors(GetParam())) {
    for (size_t plan = 0; plan < kPieceSizes.size(); ++plan) {
      SCOPED_TRACE(vector.Source() + ", piece plan " + std::to_string(plan));
      EXPECT_EQ(DigestInPieces(vector.Bytes("message"), kPieceSizes[plan]),
                Hex(vector.Bytes("digest")));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, Md5KnownAnswerTest,
                         ::testing::Values("md5_rfc1321.txt", "md5_lengths.txt"));

TEST(Md5Test, LongMessageInPiecesEqualsOneShot) {
  std::vector<uint8_t> message(1000);
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<uint8_t>(i * 13 + 5);
  for (size_t plan = 0; plan < kPieceSizes.size(); ++plan) {
    SCOPED_TRACE("piece plan " + std::to_string(plan));
    EXPECT_EQ(DigestInPieces(message, kPieceSizes[plan]), DigestOf(message));
  }
}

TEST(Md5Test, EmptyMessageReadsNoData) {
  uint8_t digest[kMd5DigestLength];
  Md5Digest(nullptr, 0, digest);
  EXPECT_EQ(Hex(digest, sizeof digest), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5Test, EmptyUpdateLeavesTheContextUnchanged) {
  Md5Context context{};
  Md5Init(&context);
  Md5Update(&context, "kelvane", 7);
  const Md5Context before = context;
  Md5Update(&context, nullptr, 0);
  EXPECT_EQ(std::memcmp(&context, &before, sizeof context), 0);
}

// The bit count is set just below a carry of its low word; the digest must
// then end with the full 64-bit count, which the expected value builds by
// hand: the buffered bytes, 0x80, zeros and the count, little-endian.
struct BitCountCase {
  uint32_t low, high;  // before the update; a multiple of 512 bits, so no byte is buffered
  uint32_t length;     // bytes taken in
  uint32_t lowAfter, highAfter;
};

void PrintTo(const BitCountCase& row, std::ostream* out) {
  *out << "bit count 0x" << std::hex << (uint64_t{row.high} << 32 | row.low) << " + " << std::dec
       << row.length << " bytes";
}

class Md5BitCountTest : public ::testing::TestWithParam<BitCountCase> {};

TEST_P(Md5BitCountTest, CarriesIntoTheHighWordAndEndsTheMessage) {
  const BitCountCase& row = GetParam();
  std::vector<uint8_t> message(row.length);
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<uint8_t>(i + 1);

  Md5Context context{};
  Md5Init(&context);
  context.count[0] = row.low;
  context.count[1] = row.high;
  Md5Update(&context, message.data(), row.length);
  EXPECT_EQ(context.count[0], row.lowAfter);
  EXPECT_EQ(context.count[1], row.highAfter);

  const uint32_t whole = row.length / 64 * 64;
  std::vector<uint8_t> tail(message.begin() + whole, message.end());
  tail.push_back(0x80);
  while (tail.size() % 64 != 56) tail.push_back(0);
  for (const uint32_t word : {row.lowAfter, row.highAfter}) {
    for (int shift = 0; shift < 32; shift += 8) tail.push_back(static_cast<uint8_t>(word >> shift));
  }
  uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  for (uint32_t offset = 0; offset < whole; offset += 64)
    Md5Transform(state, message.data() + offset);
  for (size_t offset = 0; offset < tail.size(); offset += 64)
    Md5Transform(state, tail.data() + offset);
  uint8_t expected[kMd5DigestLength];
  for (int i = 0; i < 16; ++i) expected[i] = static_cast<uint8_t>(state[i / 4] >> (8 * (i % 4)));

  EXPECT_EQ(FinalDigest(&context), Hex(expected, sizeof expected));
}

INSTANTIATE_TEST_SUITE_P(
    Counts, Md5BitCountTest,
    ::testing::Values(BitCountCase{0x7ffffe00, 2, 64, 0x80000000, 2},  // no carry
                      BitCountCase{0xfffffe00, 0, 72, 0x40, 1},
                      BitCountCase{0xfffffc00, 7, 200, 0x240, 8},
                      BitCountCase{0xfffffe00, 0xffffffff, 64, 0, 0}));  // mod 2^64

class Md5FinalTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(Md5FinalTest, ClearsTheWholeContextAndWritesOnlyTheDigest) {
  const std::vector<uint8_t> message(GetParam(), 0x5a);
  Md5Context context;
  Md5Init(&context);
  Md5Update(&context, message.data(), GetParam());
  uint8_t output[2 * kMd5DigestLength];
  std::memset(output, 0xee, sizeof output);
  Md5Final(output, &context);

  EXPECT_EQ(Hex(output, kMd5DigestLength), DigestOf(message));
  EXPECT_EQ(Hex(output + kMd5DigestLength, kMd5DigestLength), std::string(32, 'e'));
  const Md5Context zero{};
  EXPECT_EQ(std::memcmp(&context, &zero, sizeof context), 0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, Md5FinalTest, ::testing::Values(0u, 3u, 55u, 56u, 64u, 100u));

}  // namespace
}  // namespace kelvane
