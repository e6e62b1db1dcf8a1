#include "src/channel/nonce.h"

#include "wire/control_codes.h"

namespace kelvane {
namespace {

int32_t storedNonces[kNonceClasses] = {};

}  // namespace

int32_t StoredNonce(NonceClass nonceClass) { return storedNonces[IndexOf(nonceClass)]; }

int FetchNonce(const DeviceSession& device, NonceClass nonceClass) {
  uint8_t nonce = 0;
  if (!device.ExchangeNonce(NonceCode(nonceClass), &nonce) || nonce == 0) return 0;
  storedNonces[IndexOf(nonceClass)] = NonceValue(nonce);
  return 1;
}

}  // namespace kelvane
