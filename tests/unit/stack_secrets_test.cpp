// No secret outlives the digest and cipher calls on their stack. The sealed
// builders keep every digest, record and key schedule in a heap block that
// the fake heap sees wiped; what MD5 and SM4 hold in their own frames must
// be gone when they return. Each call runs on a thread whose stack is a
// block of the test's own, below a pad that keeps the thread's own start
// and exit away from its frames; once it has returned, none of the bytes
// it was given or made may be found in that block.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "crypto/md5.h"
#include "crypto/sm4.h"

namespace kelvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr char kCode[] = "correct horse battery staple";

Bytes BytesOf(const void* data, std::size_t length) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return Bytes(bytes, bytes + length);
}

Bytes Digest(const char* text) {
  Bytes digest(kMd5DigestLength);
  Md5Digest(text, static_cast<std::uint32_t>(std::strlen(text)), digest.data());
  return digest;
}

Sm4RoundKeys RoundKeys(const Bytes& key) {
  Sm4RoundKeys roundKeys;
  Sm4ExpandKey(key.data(), &roundKeys);
  return roundKeys;
}

struct Secret {
  std::string name;
  Bytes bytes;
};

// A 16-byte secret as whole and as the words an algorithm loads from it,
// in either byte order.
void AddBlock(const std::string& name, const Bytes& block, std::vector<Secret>* secrets) {
  secrets->push_back({name, block});
  for (std::size_t i = 0; i < block.size(); i += 4) {
    const Bytes word(block.begin() + i, block.begin() + i + 4);
    secrets->push_back({name + " word " + std::to_string(i / 4), word});
    secrets->push_back(
        {name + " word " + std::to_string(i / 4) + ", swapped", Bytes(word.rbegin(), word.rend())});
  }
}

void AddRoundKeys(const std::string& name, const Sm4RoundKeys& roundKeys,
                  std::vector<Secret>* secrets) {
  for (int i = 0; i < 32; ++i) {
    secrets->push_back({name + " rk[" + std::to_string(i) + "]", BytesOf(&roundKeys.rk[i], 4)});
  }
}

// The credential digest of an authorization code, which also keys SM4
// when a code is changed, and the block that SM4 seals.
const Bytes kKey = Digest(kCode);
const Bytes kBlock = Digest("the new code");

// Where a call puts its results: a heap block made before it runs, as the
// builders' scratch block is, so that the call's thread releases nothing
// whose release could write over the frames it left.
struct Results {
  std::uint8_t digest[kMd5DigestLength];
  Sm4RoundKeys roundKeys;
  std::uint8_t sealed[kSm4BlockLength];
};

// One call as the sealed builders make it.
struct SecretCall {
  const char* name;
  void (*call)(Results* results);
  std::vector<Secret> (*secrets)();  // what it is given and makes
};

void PrintTo(const SecretCall& call, std::ostream* out) { *out << call.name; }

const SecretCall kMd5Calls[] = {
    {"Md5DigestOfACode",
     [](Results* results) {
       Md5Digest(kCode, static_cast<std::uint32_t>(std::strlen(kCode)), results->digest);
     },
     [] {
       std::vector<Secret> secrets = {{"the code", BytesOf(kCode, std::strlen(kCode))}};
       AddBlock("its digest", kKey, &secrets);
       return secrets;
     }},
};

const SecretCall kSm4Calls[] = {
    {"Sm4ExpandKey", [](Results* results) { Sm4ExpandKey(kKey.data(), &results->roundKeys); },
     [] {
       std::vector<Secret> secrets;
       AddBlock("the key", kKey, &secrets);
       AddRoundKeys("the key", RoundKeys(kKey), &secrets);
       return secrets;
     }},
    {"Sm4EncryptBlock",
     [](Results* results) { Sm4EncryptBlock(kBlock.data(), results->sealed, &results->roundKeys); },
     [] {
       std::vector<Secret> secrets;
       AddBlock("the block", kBlock, &secrets);
       AddRoundKeys("the key", RoundKeys(kKey), &secrets);
       return secrets;
     }},
};

// A zero-filled block that serves a thread as its stack.
class OwnStack {
 public:
  OwnStack() : base_(static_cast<std::uint8_t*>(std::aligned_alloc(kPage, kSize))) {
    if (base_ != nullptr) std::memset(base_, 0, kSize);
  }
  ~OwnStack() { std::free(base_); }
  OwnStack(const OwnStack&) = delete;
  OwnStack& operator=(const OwnStack&) = delete;

  // Runs `call` on a thread on this stack; false when none could start.
  bool Run(const std::function<void()>& call) {
    pthread_attr_t attributes;
    if (base_ == nullptr || pthread_attr_init(&attributes) != 0) return false;
    pthread_t thread;
    auto* argument = const_cast<std::function<void()>*>(&call);
    const bool started = pthread_attr_setstack(&attributes, base_, kSize) == 0 &&
                         pthread_create(&thread, &attributes, Start, argument) == 0;
    pthread_attr_destroy(&attributes);
    return started && pthread_join(thread, nullptr) == 0;
  }

  // Whether `bytes` stands anywhere in the block. The sanitizer is kept
  // out: the block holds the frames of a thread that has ended.
  __attribute__((no_sanitize("address"))) bool Holds(const Bytes& bytes) const {
    for (std::size_t at = 0; at + bytes.size() <= kSize; ++at) {
      std::size_t same = 0;
      while (same < bytes.size() && base_[at + same] == bytes[same]) ++same;
      if (same == bytes.size()) return true;
    }
    return false;
  }

 private:
  static constexpr std::size_t kPage = 4096;
  static constexpr std::size_t kSize = 1 << 20;
  static constexpr std::size_t kPad = 64 * 1024;

  static void* Start(void* call) {
    BelowPad(*static_cast<std::function<void()>*>(call));
    return nullptr;
  }

  __attribute__((noinline)) static void BelowPad(const std::function<void()>& call) {
    volatile std::uint8_t pad[kPad];
    pad[0] = 1;
    call();
    pad[kPad - 1] = pad[0];
  }

  std::uint8_t* base_;
};

class StackSecretsTest : public ::testing::TestWithParam<SecretCall> {};

TEST_P(StackSecretsTest, NoneIsLeftOnTheStack) {
  const std::vector<Secret> secrets = GetParam().secrets();
  auto results = std::make_unique<Results>();
  results->roundKeys = RoundKeys(kKey);
  OwnStack stack;
  ASSERT_TRUE(stack.Run([&] { GetParam().call(results.get()); }));
  for (const Secret& secret : secrets) {
    EXPECT_FALSE(stack.Holds(secret.bytes)) << secret.name << " is left on the stack";
  }
}

std::string NameOf(const ::testing::TestParamInfo<SecretCall>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Md5, StackSecretsTest, ::testing::ValuesIn(kMd5Calls), NameOf);

INSTANTIATE_TEST_SUITE_P(Sm4, StackSecretsTest, ::testing::ValuesIn(kSm4Calls), NameOf);

}  // namespace
}  // namespace kelvane
