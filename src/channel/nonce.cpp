/*
 * Resolves a selector string to a class index, asks the driver for that class's challenge byte and
 * keeps it in the slot of the same index. The order is FetchNonce first, then StoredNonce while
 * the device is still open; after a failed fetch, the slot still holds the earlier value.
 */
#include "src/channel/nonce.h"

#include "src/channel/device.h"
#include "wire/control_codes.h"

namespace kelvane {
namespace {

// Indexed by NonceClass, so the selectors are tried in its order.
constexpr const char* kSelectors[] = {
    "addrandstart", "pwrandstart", "objrandstart", "updaterandstart", "deleterandstart",
};
static_assert(sizeof kSelectors / sizeof kSelectors[0] == kNonceClasses, "one per class");

int32_t storedNonces[kNonceClasses] = {};

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(const char* given, const char* selector) {
  for (; *selector != '\0'; ++given, ++selector) {
    // A shorter `given` stops here, since its NUL differs from the selector's next letter:
    // "addrand" fails at the eighth character.
    if (AsciiLower(*given) != *selector) return false;
  }
  // Rejects a longer string such as "addrandstart2".
  return *given == '\0';
}

// The index of the class named by `selector`, or kNonceClasses.
uint32_t FindNonceClass(const char* selector) {
  uint32_t found = 0;
  while (found < kNonceClasses && !EqualIgnoringAsciiCase(selector, kSelectors[found])) ++found;
  return found;
}

}  // namespace

const char* NonceSelector(NonceClass nonceClass) { return kSelectors[IndexOf(nonceClass)]; }

int32_t StoredNonce(NonceClass nonceClass) { return storedNonces[IndexOf(nonceClass)]; }

int FetchNonce(const char* selector) {
  const uint32_t found = FindNonceClass(selector);
  if (found == kNonceClasses || !OpenCurrentDevice()) return 0;
  uint8_t nonce = 0;
  if (!ExchangeNonce(NonceCode(static_cast<NonceClass>(found)), &nonce) || nonce == 0) {
    CloseControlDevice();
    return 0;
  }
  storedNonces[found] = NonceValue(nonce);
  return 1;
}

}  // namespace kelvane
