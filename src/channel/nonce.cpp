#include "src/channel/nonce.h"

#include "src/channel/device.h"
#include "src/channel/protocol.h"

namespace kelvane {
namespace {

struct NonceClassRow {
  const char* selector;
  uint32_t code;
};

// Indexed by NonceClass, so the selectors are tried in its order.
constexpr NonceClassRow kNonceClasses[] = {
    {"addrandstart", code::kNonceAdd},       {"pwrandstart", code::kNoncePw},
    {"objrandstart", code::kNonceObj},       {"updaterandstart", code::kNonceUpdate},
    {"deleterandstart", code::kNonceDelete},
};
constexpr int kNonceClassCount = sizeof kNonceClasses / sizeof kNonceClasses[0];
static_assert(kNonceClassCount == static_cast<int>(NonceClass::kDelete) + 1, "one row per class");

int32_t storedNonces[kNonceClassCount] = {};

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(const char* given, const char* selector) {
  for (; *selector != '\0'; ++given, ++selector) {
    if (AsciiLower(*given) != *selector) return false;
  }
  return *given == '\0';
}

// The index of the class named by `selector`, or -1.
int FindNonceClass(const char* selector) {
  for (int i = 0; i < kNonceClassCount; ++i) {
    if (EqualIgnoringAsciiCase(selector, kNonceClasses[i].selector)) return i;
  }
  return -1;
}

// The byte read as a signed 8-bit value and widened with its sign.
int32_t SignExtend(uint8_t byte) { return static_cast<int32_t>(byte ^ 0x80u) - 0x80; }

}  // namespace

const char* NonceSelector(NonceClass nonceClass) {
  return kNonceClasses[static_cast<int>(nonceClass)].selector;
}

int32_t StoredNonce(NonceClass nonceClass) { return storedNonces[static_cast<int>(nonceClass)]; }

int FetchNonce(const char* selector) {
  const int found = FindNonceClass(selector);
  if (found < 0 || !OpenCurrentDevice()) return 0;
  uint8_t nonce = 0;
  if (!ExchangeNonce(kNonceClasses[found].code, &nonce) || nonce == 0) {
    CloseControlDevice();
    return 0;
  }
  storedNonces[found] = SignExtend(nonce);
  return 1;
}

}  // namespace kelvane
