// The constant-flow check, run under valgrind memcheck. The key, the block
// and the message are marked undefined; memcheck then reports every branch
// and every memory address computed from them.
//
//   constant_flow library    each crypto operation raises no report
//   constant_flow variants   each deliberately leaky variant raises one,
//                            so the check is known to bite
#include <stdint.h>
#include <valgrind/memcheck.h>

#include <cstdio>
#include <cstring>

#include "crypto/md5.h"
#include "crypto/sm4.h"

namespace kelvane {
namespace {

struct Secrets {
  uint8_t key[kSm4KeyLength];
  Sm4RoundKeys roundKeys;
  uint8_t block[kSm4BlockLength];
  uint8_t message[292];  // the longest record the library hashes
};

// Secrets marked undefined: memcheck traces what is computed from them,
// whatever their values.
Secrets Undefined() {
  Secrets secrets{};
  VALGRIND_MAKE_MEM_UNDEFINED(&secrets, sizeof secrets);
  return secrets;
}

void Md5OfEveryLength(const Secrets& secrets) {
  uint8_t digest[kMd5DigestLength];
  for (uint32_t length = 0; length <= sizeof secrets.message; ++length) {
    Md5Digest(secrets.message, length, digest);
  }
}

void ExpandKey(const Secrets& secrets) {
  Sm4RoundKeys roundKeys;
  Sm4ExpandKey(secrets.key, &roundKeys);
}

void EncryptBlock(const Secrets& secrets) {
  uint8_t out[kSm4BlockLength];
  Sm4EncryptBlock(secrets.block, out, &secrets.roundKeys);
}

void DecryptBlock(const Secrets& secrets) {
  uint8_t out[kSm4BlockLength];
  Sm4DecryptBlock(secrets.block, out, &secrets.roundKeys);
}

// The S-box lookup the library avoids: an address made from a secret byte.
// Volatile, so that the compiler reads the table at that address.
volatile uint8_t gTable[256];
volatile uint8_t gLookedUp;
void TableIndexedLookup(const Secrets& secrets) {
  for (const uint8_t byte : secrets.key) gLookedUp = gTable[byte];
}

// A comparison that stops at the first difference: a branch on a secret.
volatile int gEqualBytes;
void EarlyExitComparison(const Secrets& secrets) {
  for (const uint8_t byte : secrets.block) {
    if (byte != 0x42) break;
    gEqualBytes = gEqualBytes + 1;
  }
}

struct Check {
  const char* name;
  void (*run)(const Secrets&);
};

constexpr Check kLibrary[] = {
    {"Md5Digest", Md5OfEveryLength},
    {"Sm4ExpandKey", ExpandKey},
    {"Sm4EncryptBlock", EncryptBlock},
    {"Sm4DecryptBlock", DecryptBlock},
};

constexpr Check kVariants[] = {
    {"table-indexed S-box lookup", TableIndexedLookup},
    {"early-exit comparison", EarlyExitComparison},
};

// Runs each check on fresh undefined secrets; true when every one raised
// reports (`leaky`) or none did.
template <size_t N>
bool RunAll(const Check (&checks)[N], bool leaky) {
  bool expected = true;
  for (const Check& check : checks) {
    const unsigned before = VALGRIND_COUNT_ERRORS;
    check.run(Undefined());
    const unsigned reports = VALGRIND_COUNT_ERRORS - before;
    const bool asExpected = leaky ? reports > 0 : reports == 0;
    std::printf("%-28s %u report(s)%s\n", check.name, reports,
                asExpected ? "" : "  <-- unexpected");
    expected = expected && asExpected;
  }
  return expected;
}

}  // namespace
}  // namespace kelvane

int main(int argc, char** argv) {
  if (!RUNNING_ON_VALGRIND) {
    std::fprintf(stderr, "run this under valgrind: it checks nothing on its own\n");
    return 2;
  }
  if (argc == 2 && std::strcmp(argv[1], "library") == 0) {
    return kelvane::RunAll(kelvane::kLibrary, false) ? 0 : 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "variants") == 0) {
    return kelvane::RunAll(kelvane::kVariants, true) ? 0 : 1;
  }
  std::fprintf(stderr, "usage: %s library|variants\n", argv[0]);
  return 2;
}
