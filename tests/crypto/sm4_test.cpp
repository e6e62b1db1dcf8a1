// SM4: the standard's examples, in place against out of place, decryption
// against encryption, and the bounds of every write.
#include "crypto/sm4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "crypto/md5.h"
#include "tests/crypto/random_bytes.h"
#include "tests/crypto/vectors.h"

namespace kelvane {
namespace {

using testing::Hex;
using testing::RandomBytes;
using testing::ReadVectors;
using testing::Vector;

using BlockFunction = void (*)(const uint8_t*, uint8_t*, const Sm4RoundKeys*);

// Checks SM4 key expansion and the two block functions, mostly through the helpers Expand and
// Apply. The examples read from the vector file are split by their iteration count: single ones
// check the round keys and both directions, repeated ones a long chain of encryptions. The
// parameterized tests then state properties that need no known answer, and run them once with
// encryption and once with decryption as the function under test. The write bounds are checked by
// surrounding the output with filler bytes.
std::vector<Vector> ExamplesWith(bool repeated) {
  std::vector<Vector> examples;
  for (const Vector& vector : ReadVectors("sm4_gbt32907.txt")) {
    // An example with 1 iteration compares as false and is picked for `repeated` false; one with 2
    // or more is picked for true.
    if ((std::stoul(vector.Text("iterations")) > 1) == repeated) examples.push_back(vector);
  }
  // A loop over no examples would pass without checking anything, so an empty selection counts as
  // a failure.
  EXPECT_FALSE(examples.empty());
  return examples;
}

Sm4RoundKeys Expand(const std::vector<uint8_t>& key) {
  Sm4RoundKeys roundKeys;
  Sm4ExpandKey(key.data(), &roundKeys);
  return roundKeys;
}

// Writes to a buffer of its own, so input and output never overlap here. Only a pointer is handed
// on, so `block` must hold a whole block.
std::vector<uint8_t> Apply(BlockFunction function, const std::vector<uint8_t>& block,
                           const Sm4RoundKeys& roundKeys) {
  std::vector<uint8_t> out(kSm4BlockLength);
  function(block.data(), out.data(), &roundKeys);
  return out;
}

TEST(Sm4KnownAnswerTest, SingleEncryptionsWithTheirRoundKeys) {
  for (const Vector& vector : ExamplesWith(false)) {
    SCOPED_TRACE(vector.Source());
    const Sm4RoundKeys roundKeys = Expand(vector.Bytes("key"));
    // Round keys are compared only for the examples that list them.
    if (vector.Has("round keys")) {
      uint8_t written[sizeof roundKeys.rk];
      for (int i = 0; i < 32; ++i) {
        // Puts the high byte of each word first, whatever the byte order of the host: 0x01020304
        // becomes 01 02 03 04. The last byte, for i = 31 and j = 3, lands at index 127.
        for (int j = 0; j < 4; ++j)
          written[4 * i + j] = static_cast<uint8_t>(roundKeys.rk[i] >> (24 - 8 * j));
      }
      EXPECT_EQ(Hex(written, sizeof written), Hex(vector.Bytes("round keys")));
    }
    EXPECT_EQ(Hex(Apply(Sm4EncryptBlock, vector.Bytes("plaintext"), roundKeys)),
              Hex(vector.Bytes("ciphertext")));
    EXPECT_EQ(Hex(Apply(Sm4DecryptBlock, vector.Bytes("ciphertext"), roundKeys)),
              Hex(vector.Bytes("plaintext")));
  }
}

// Seconds when optimized; left out of the sanitizer and emulator runs.
TEST(Sm4KnownAnswerTest, RepeatedEncryptions) {
  for (const Vector& vector : ExamplesWith(true)) {
    SCOPED_TRACE(vector.Source());
    const Sm4RoundKeys roundKeys = Expand(vector.Bytes("key"));
    std::vector<uint8_t> block = vector.Bytes("plaintext");
    // Each ciphertext is the next plaintext, encrypted in place. Only the last block is compared,
    // as an error in an earlier turn carries through to it.
    for (unsigned long i = std::stoul(vector.Text("iterations")); i > 0; --i) {
      Sm4EncryptBlock(block.data(), block.data(), &roundKeys);
    }
    EXPECT_EQ(Hex(block), Hex(vector.Bytes("ciphertext")));
  }
}

// Keys worth naming, then random ones.
std::vector<std::vector<uint8_t>> Keys() {
  std::vector<std::vector<uint8_t>> keys = {std::vector<uint8_t>(kSm4KeyLength, 0),
                                            std::vector<uint8_t>(kSm4KeyLength, 0xff)};
  std::vector<uint8_t> digest(kMd5DigestLength);
  // An MD5 digest is 16 bytes, just the length of an SM4 key.
  Md5Digest("kelvane", 7, digest.data());
  keys.push_back(digest);
  // The constant seed makes every call return the same 200 keys: the three above and 197 random
  // ones.
  std::mt19937 random(32907);
  while (keys.size() < 200) keys.push_back(RandomBytes(random, kSm4KeyLength));
  return keys;
}

// `invert` has to undo `apply` under the same round keys. `name` becomes part of the test's name,
// where GoogleTest takes no spaces.
struct Direction {
  const char* name;
  BlockFunction apply;
  BlockFunction invert;
};

// GoogleTest finds this by the argument's namespace and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Direction& direction, std::ostream* out) { *out << direction.name; }

class Sm4DirectionTest : public ::testing::TestWithParam<Direction> {};

TEST_P(Sm4DirectionTest, InPlaceEqualsOutOfPlace) {
  std::mt19937 random(1);
  for (const std::vector<uint8_t>& key : Keys()) {
    const Sm4RoundKeys roundKeys = Expand(key);
    std::vector<uint8_t> block = RandomBytes(random, kSm4BlockLength);
    // Has to come before the call in place, which overwrites `block`.
    const std::vector<uint8_t> separate = Apply(GetParam().apply, block, roundKeys);
    GetParam().apply(block.data(), block.data(), &roundKeys);
    EXPECT_EQ(Hex(block), Hex(separate)) << "key " << Hex(key);
  }
}

TEST_P(Sm4DirectionTest, IsUndoneByTheOtherDirection) {
  std::mt19937 random(2);
  for (const std::vector<uint8_t>& key : Keys()) {
    const Sm4RoundKeys roundKeys = Expand(key);
    const std::vector<uint8_t> block = RandomBytes(random, kSm4BlockLength);
    const std::vector<uint8_t> changed = Apply(GetParam().apply, block, roundKeys);
    // Two functions that merely copied their input would undo each other too; this rules them out.
    EXPECT_NE(Hex(changed), Hex(block)) << "key " << Hex(key);
    EXPECT_EQ(Hex(Apply(GetParam().invert, changed, roundKeys)), Hex(block)) << "key " << Hex(key);
  }
}

TEST_P(Sm4DirectionTest, WritesExactlyOneBlock) {
  const Sm4RoundKeys roundKeys = Expand(std::vector<uint8_t>(kSm4KeyLength, 7));
  const uint8_t in[kSm4BlockLength] = {1, 2, 3};
  uint8_t out[3 * kSm4BlockLength];
  std::memset(out, 0xee, sizeof out);
  // Aims at the middle one of three blocks, so that a write up to 16 bytes before or after it
  // changes a filler byte.
  GetParam().apply(in, out + kSm4BlockLength, &roundKeys);
  // Each filler byte 0xee gives two hex digits, so an untouched block of 16 bytes reads as 32
  // times 'e'.
  const std::string untouched(2 * kSm4BlockLength, 'e');
  EXPECT_EQ(Hex(out, kSm4BlockLength), untouched);
  EXPECT_EQ(Hex(out + 2 * kSm4BlockLength, kSm4BlockLength), untouched);
}

INSTANTIATE_TEST_SUITE_P(Directions, Sm4DirectionTest,
                         ::testing::Values(Direction{"Encrypt", Sm4EncryptBlock, Sm4DecryptBlock},
                                           Direction{"Decrypt", Sm4DecryptBlock, Sm4EncryptBlock}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Sm4Test, ExpandKeyWritesExactly32Words) {
  struct {
    uint32_t before[4];
    Sm4RoundKeys roundKeys;
    uint32_t after[4];
  } guarded;
  // Four filler bytes read as 0xeeeeeeee in either byte order, so the guard words on both sides
  // can be compared as whole numbers.
  std::memset(&guarded, 0xee, sizeof guarded);
  const uint8_t key[kSm4KeyLength] = {};
  Sm4ExpandKey(key, &guarded.roundKeys);
  for (const uint32_t word : guarded.before) EXPECT_EQ(word, 0xeeeeeeeeu);
  for (const uint32_t word : guarded.after) EXPECT_EQ(word, 0xeeeeeeeeu);
}

}  // namespace
}  // namespace kelvane
