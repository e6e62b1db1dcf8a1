// Differential tests: the same bytes out as OpenSSL's libcrypto for
// thousands of random messages, keys and blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "crypto/md5.h"
#include "crypto/sm4.h"
#include "tests/crypto/random_bytes.h"
#include "tests/crypto/vectors.h"
#include "tests/support/openssl_reference.h"

namespace kelvane {
namespace {

using testing::Hex;
using testing::RandomBytes;

// Runs this library's MD5 and SM4 and OpenSSL's over the same random input and compares the
// results as hex. Each test seeds its own generator with a constant, so a failing input comes up
// again at the same turn of the loop. One reference object serves all turns of a test. ASSERT_EQ
// ends the test at the first mismatch.
TEST(OpenSslDifferentialTest, Md5OfRandomMessages) {
  testing::OpenSslMd5 reference;
  std::mt19937 random(1321);
  for (int i = 0; i < 3000; ++i) {
    // Mostly short, as the library's inputs are; now and then a long one.
    const size_t length = i % 100 == 0 ? random() % 100000 : random() % 600;
    const std::vector<uint8_t> message = RandomBytes(random, length);
    uint8_t ours[kMd5DigestLength], theirs[kMd5DigestLength];
    Md5Digest(message.data(), static_cast<uint32_t>(length), ours);
    reference.Digest(message.data(), length, theirs);
    ASSERT_EQ(Hex(ours, sizeof ours), Hex(theirs, sizeof theirs)) << "length " << length;
  }
}

TEST(OpenSslDifferentialTest, Md5OfRandomMessagesInRandomPieces) {
  testing::OpenSslMd5 reference;
  std::mt19937 random(1322);
  for (int i = 0; i < 1000; ++i) {
    const std::vector<uint8_t> message = RandomBytes(random, random() % 1000);
    Md5Context context;
    Md5Init(&context);
    // The loop advances only by the piece taken: a piece of 0 feeds an empty update and draws
    // again. An empty message skips the loop, so Md5Final follows Md5Init directly.
    for (uint32_t offset = 0; offset < message.size();) {
      // Pieces reach 149 bytes, enough for two whole 64-byte blocks and 21 bytes more. The minimum
      // keeps the last piece inside the message.
      const uint32_t piece = std::min<uint32_t>(random() % 150, message.size() - offset);
      Md5Update(&context, message.data() + offset, piece);
      offset += piece;
    }
    uint8_t ours[kMd5DigestLength], theirs[kMd5DigestLength];
    Md5Final(ours, &context);
    reference.Digest(message.data(), message.size(), theirs);
    ASSERT_EQ(Hex(ours, sizeof ours), Hex(theirs, sizeof theirs)) << "length " << message.size();
  }
}

TEST(OpenSslDifferentialTest, Sm4OfRandomKeysAndBlocksBothWays) {
  testing::OpenSslSm4 reference;
  std::mt19937 random(32907);
  for (int i = 0; i < 5000; ++i) {
    const std::vector<uint8_t> key = RandomBytes(random, kSm4KeyLength);
    const std::vector<uint8_t> block = RandomBytes(random, kSm4BlockLength);
    Sm4RoundKeys roundKeys;
    // One expansion serves both directions below. The reference takes the raw key instead, so a
    // wrong round key shows up as a differing block.
    Sm4ExpandKey(key.data(), &roundKeys);
    uint8_t ours[kSm4BlockLength], theirs[kSm4BlockLength];

    Sm4EncryptBlock(block.data(), ours, &roundKeys);
    reference.Encrypt(key.data(), block.data(), theirs);
    ASSERT_EQ(Hex(ours, sizeof ours), Hex(theirs, sizeof theirs)) << "encrypting, key " << Hex(key);

    // Decrypts the random block itself, not the ciphertext made above, so decryption is held
    // against the reference independently of encryption.
    Sm4DecryptBlock(block.data(), ours, &roundKeys);
    reference.Decrypt(key.data(), block.data(), theirs);
    ASSERT_EQ(Hex(ours, sizeof ours), Hex(theirs, sizeof theirs)) << "decrypting, key " << Hex(key);
  }
}

}  // namespace
}  // namespace kelvane
