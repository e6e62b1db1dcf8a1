/*
 * Challenge nonces. The driver issues one byte per class on a nonce request;
 * the next sealed request of that class carries it back, sign-extended to a
 * 32-bit little-endian field. C and C++.
 */
#ifndef KELVANE_WIRE_NONCES_H
#define KELVANE_WIRE_NONCES_H

#include <stdint.h>

/* The five classes. */
#define KELVANE_NONCE_CLASS_ADD 0u    /* admissions */
#define KELVANE_NONCE_CLASS_PW 1u     /* re-keys */
#define KELVANE_NONCE_CLASS_OBJ 2u    /* removals */
#define KELVANE_NONCE_CLASS_UPDATE 3u /* issued, spent by no request */
#define KELVANE_NONCE_CLASS_DELETE 4u /* issued, spent by no request */
#define KELVANE_NONCE_CLASSES 5u

#define KELVANE_NONCE_LENGTH 1u       /* the answer of a nonce request */
#define KELVANE_NONCE_FIELD_LENGTH 4u /* the nonce in a sealed request */

#ifdef __cplusplus
#include "base/byte_order.h"

namespace kelvane {

enum class NonceClass : uint32_t {
  kAdd = KELVANE_NONCE_CLASS_ADD,
  kPw = KELVANE_NONCE_CLASS_PW,
  kObj = KELVANE_NONCE_CLASS_OBJ,
  kUpdate = KELVANE_NONCE_CLASS_UPDATE,
  kDelete = KELVANE_NONCE_CLASS_DELETE,
};

inline constexpr uint32_t kNonceClasses = KELVANE_NONCE_CLASSES;
// The class's place in an array of the five.
constexpr uint32_t IndexOf(NonceClass nonceClass) { return static_cast<uint32_t>(nonceClass); }
inline constexpr uint32_t kNonceLength = KELVANE_NONCE_LENGTH;
inline constexpr uint32_t kNonceFieldLength = KELVANE_NONCE_FIELD_LENGTH;

// The value of a nonce byte: the byte read as a signed 8-bit number and
// widened with its sign (0x85 is 0xFFFFFF85).
constexpr int32_t NonceValue(uint8_t byte) { return static_cast<int32_t>(byte ^ 0x80u) - 0x80; }

// A nonce value as a sealed request's field carries it.
inline void StoreNonceField(int32_t value, uint8_t field[kNonceFieldLength]) {
  StoreLittleEndian32(static_cast<uint32_t>(value), field);
}

}  // namespace kelvane
#endif

#endif /* KELVANE_WIRE_NONCES_H */
