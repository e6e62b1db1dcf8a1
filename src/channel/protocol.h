// The control device protocol, shared by the library, the stand-in driver
// and the tests: device name, control codes, and the byte layouts of every
// request. Freestanding (the kernel driver includes it too).
//
// All fields are byte arrays: a struct of them has no padding and reads the
// same on every host. Multi-byte integers are 32-bit little-endian.
#ifndef KELVANE_CHANNEL_PROTOCOL_H
#define KELVANE_CHANNEL_PROTOCOL_H

#include <stddef.h>
#include <stdint.h>

namespace kelvane {

inline constexpr char kControlDeviceName[] = "\\\\.\\Kelvane";

// The Windows CTL_CODE layout: device type in bits 16-31, required access in
// bits 14-15, function in bits 2-13, transfer method in bits 0-1.
inline constexpr uint32_t kDeviceType = 0x1234;
inline constexpr uint32_t kFileAnyAccess = 0;
inline constexpr uint32_t kMethodOutDirect = 2;

constexpr uint32_t ControlCode(uint32_t function) {
  return (kDeviceType << 16) | (kFileAnyAccess << 14) | (function << 2) | kMethodOutDirect;
}

namespace code {
inline constexpr uint32_t kNonceAdd = ControlCode(4);
inline constexpr uint32_t kNonceObj = ControlCode(5);
inline constexpr uint32_t kNoncePw = ControlCode(6);
inline constexpr uint32_t kAddObject = ControlCode(7);
inline constexpr uint32_t kDeleteObject = ControlCode(8);
inline constexpr uint32_t kRekeyObject = ControlCode(9);
inline constexpr uint32_t kNonceUpdate = ControlCode(16);
inline constexpr uint32_t kNonceDelete = ControlCode(18);
inline constexpr uint32_t kListObjects = ControlCode(20);
inline constexpr uint32_t kAddNoCtrl = ControlCode(22);
inline constexpr uint32_t kDeleteNoCtrl = ControlCode(23);
inline constexpr uint32_t kAddProcess = ControlCode(32);
inline constexpr uint32_t kDeleteProcess = ControlCode(33);
inline constexpr uint32_t kListProcesses = ControlCode(34);
inline constexpr uint32_t kListNoCtrl = ControlCode(35);
}  // namespace code

static_assert(code::kNonceAdd == 0x12340012u && code::kListNoCtrl == 0x1234008Eu,
              "CTL_CODE layout");

inline constexpr uint32_t kNonceLength = 1;
inline constexpr uint32_t kReplyLength = 64;
inline constexpr uint32_t kPathFieldLength = 256;
inline constexpr uint32_t kMaxPathLength = kPathFieldLength - 1;
inline constexpr uint32_t kDigestLength = 16;
inline constexpr uint32_t kNonceFieldLength = 4;
inline constexpr uint32_t kSlotLength = 256;
inline constexpr uint32_t kSlotCount = 512;
inline constexpr uint32_t kSnapshotLength = kSlotLength * kSlotCount;

// Admission (add a controlled object or a trusted process).
struct AdmissionRequest {
  uint8_t sealedDigest[kDigestLength];
  uint8_t path[kPathFieldLength];
  uint8_t nonce[kNonceFieldLength];
  uint8_t bindingDigest[kDigestLength];
};
static_assert(sizeof(AdmissionRequest) == 292, "AdmissionRequest size");
static_assert(offsetof(AdmissionRequest, path) == 16, "AdmissionRequest path");
static_assert(offsetof(AdmissionRequest, nonce) == 272, "AdmissionRequest nonce");
static_assert(offsetof(AdmissionRequest, bindingDigest) == 276, "AdmissionRequest binding");

// Removal (delete a controlled object or a trusted process).
struct RemovalRequest {
  uint8_t path[kPathFieldLength];
  uint8_t nonce[kNonceFieldLength];
  uint8_t bindingDigest[kDigestLength];
};
static_assert(sizeof(RemovalRequest) == 276, "RemovalRequest size");
static_assert(offsetof(RemovalRequest, nonce) == 256, "RemovalRequest nonce");
static_assert(offsetof(RemovalRequest, bindingDigest) == 260, "RemovalRequest binding");

// Re-key (change the authorization code of a controlled object). The nonce
// comes before the path here, unlike in the admission of the same size.
struct RekeyRequest {
  uint8_t sealedDigest[kDigestLength];
  uint8_t nonce[kNonceFieldLength];
  uint8_t path[kPathFieldLength];
  uint8_t bindingDigest[kDigestLength];
};
static_assert(sizeof(RekeyRequest) == 292, "RekeyRequest size");
static_assert(offsetof(RekeyRequest, nonce) == 16, "RekeyRequest nonce");
static_assert(offsetof(RekeyRequest, path) == 20, "RekeyRequest path");
static_assert(offsetof(RekeyRequest, bindingDigest) == 276, "RekeyRequest binding");

// The input of the binding digest of admissions and removals. Never sent.
struct BindingRecord {
  uint8_t credentialDigest[kDigestLength];
  uint8_t path[kPathFieldLength];
  uint8_t nonce[kNonceFieldLength];
};
static_assert(sizeof(BindingRecord) == 276, "BindingRecord size");
static_assert(offsetof(BindingRecord, path) == 16, "BindingRecord path");
static_assert(offsetof(BindingRecord, nonce) == 272, "BindingRecord nonce");

// The input of the binding digest of a re-key. Never sent.
struct RekeyBindingRecord {
  uint8_t oldCredentialDigest[kDigestLength];
  uint8_t newCredentialDigest[kDigestLength];
  uint8_t path[kPathFieldLength];
  uint8_t nonce[kNonceFieldLength];
};
static_assert(sizeof(RekeyBindingRecord) == 292, "RekeyBindingRecord size");
static_assert(offsetof(RekeyBindingRecord, newCredentialDigest) == 16, "RekeyBindingRecord new");
static_assert(offsetof(RekeyBindingRecord, path) == 32, "RekeyBindingRecord path");
static_assert(offsetof(RekeyBindingRecord, nonce) == 288, "RekeyBindingRecord nonce");

// Add or delete a non-controlled directory: the path alone.
struct PathRequest {
  uint8_t path[kPathFieldLength];
};
static_assert(sizeof(PathRequest) == 256, "PathRequest size");

// Writes a nonce value as four little-endian bytes.
inline void StoreNonce(int32_t value, uint8_t out[kNonceFieldLength]) {
  uint32_t bits = static_cast<uint32_t>(value);
  for (uint32_t i = 0; i < kNonceFieldLength; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

inline int32_t LoadNonce(const uint8_t in[kNonceFieldLength]) {
  uint32_t bits = 0;
  for (uint32_t i = 0; i < kNonceFieldLength; ++i) bits |= static_cast<uint32_t>(in[i]) << (8 * i);
  return static_cast<int32_t>(bits);
}

}  // namespace kelvane

#endif  // KELVANE_CHANNEL_PROTOCOL_H
