/*
 * The byte layouts of the command requests and of the records their binding
 * digests are computed over. C and C++.
 *
 * Every field is a byte array: a struct of them has no padding and reads
 * the same on every host. Multi-byte integers are 32-bit little-endian.
 */
#ifndef KELVANE_WIRE_REQUESTS_H
#define KELVANE_WIRE_REQUESTS_H

#include <stddef.h>
#include <stdint.h>

#include "wire/nonces.h"
#include "wire/static_check.h"

#define KELVANE_REPLY_LENGTH 64u       /* the NUL-terminated reply text of a command */
#define KELVANE_PATH_FIELD_LENGTH 256u /* a path and its NUL */
#define KELVANE_DIGEST_LENGTH 16u

/* Admission: add a controlled object or a trusted process. */
typedef struct KelvaneAdmissionRequest {
  uint8_t sealedDigest[KELVANE_DIGEST_LENGTH];
  uint8_t path[KELVANE_PATH_FIELD_LENGTH];
  uint8_t nonce[KELVANE_NONCE_FIELD_LENGTH];
  uint8_t bindingDigest[KELVANE_DIGEST_LENGTH];
} KelvaneAdmissionRequest;
#define KELVANE_ADMISSION_REQUEST_LENGTH 292u
KELVANE_STATIC_CHECK(sizeof(KelvaneAdmissionRequest) == KELVANE_ADMISSION_REQUEST_LENGTH,
                     "admission size");
KELVANE_STATIC_CHECK(offsetof(KelvaneAdmissionRequest, path) == 16, "admission path");
KELVANE_STATIC_CHECK(offsetof(KelvaneAdmissionRequest, nonce) == 272, "admission nonce");
KELVANE_STATIC_CHECK(offsetof(KelvaneAdmissionRequest, bindingDigest) == 276, "admission binding");

/* Removal: delete a controlled object or a trusted process. */
typedef struct KelvaneRemovalRequest {
  uint8_t path[KELVANE_PATH_FIELD_LENGTH];
  uint8_t nonce[KELVANE_NONCE_FIELD_LENGTH];
  uint8_t bindingDigest[KELVANE_DIGEST_LENGTH];
} KelvaneRemovalRequest;
#define KELVANE_REMOVAL_REQUEST_LENGTH 276u
KELVANE_STATIC_CHECK(sizeof(KelvaneRemovalRequest) == KELVANE_REMOVAL_REQUEST_LENGTH,
                     "removal size");
KELVANE_STATIC_CHECK(offsetof(KelvaneRemovalRequest, nonce) == 256, "removal nonce");
KELVANE_STATIC_CHECK(offsetof(KelvaneRemovalRequest, bindingDigest) == 260, "removal binding");

/* Re-key: change the authorization code of a controlled object. The nonce
 * comes before the path here, unlike in the admission of the same size. */
typedef struct KelvaneRekeyRequest {
  uint8_t sealedDigest[KELVANE_DIGEST_LENGTH];
  uint8_t nonce[KELVANE_NONCE_FIELD_LENGTH];
  uint8_t path[KELVANE_PATH_FIELD_LENGTH];
  uint8_t bindingDigest[KELVANE_DIGEST_LENGTH];
} KelvaneRekeyRequest;
#define KELVANE_REKEY_REQUEST_LENGTH 292u
KELVANE_STATIC_CHECK(sizeof(KelvaneRekeyRequest) == KELVANE_REKEY_REQUEST_LENGTH, "re-key size");
KELVANE_STATIC_CHECK(offsetof(KelvaneRekeyRequest, nonce) == 16, "re-key nonce");
KELVANE_STATIC_CHECK(offsetof(KelvaneRekeyRequest, path) == 20, "re-key path");
KELVANE_STATIC_CHECK(offsetof(KelvaneRekeyRequest, bindingDigest) == 276, "re-key binding");

/* Add or delete a non-controlled directory: the path alone. */
typedef struct KelvanePathRequest {
  uint8_t path[KELVANE_PATH_FIELD_LENGTH];
} KelvanePathRequest;
#define KELVANE_PATH_REQUEST_LENGTH 256u
KELVANE_STATIC_CHECK(sizeof(KelvanePathRequest) == KELVANE_PATH_REQUEST_LENGTH, "path size");

/* The input of the binding digest of admissions and removals. Never sent. */
typedef struct KelvaneBindingRecord {
  uint8_t credentialDigest[KELVANE_DIGEST_LENGTH];
  uint8_t path[KELVANE_PATH_FIELD_LENGTH];
  uint8_t nonce[KELVANE_NONCE_FIELD_LENGTH];
} KelvaneBindingRecord;
KELVANE_STATIC_CHECK(sizeof(KelvaneBindingRecord) == 276, "binding size");
KELVANE_STATIC_CHECK(offsetof(KelvaneBindingRecord, path) == 16, "binding path");
KELVANE_STATIC_CHECK(offsetof(KelvaneBindingRecord, nonce) == 272, "binding nonce");

/* The input of the binding digest of a re-key. Never sent. */
typedef struct KelvaneRekeyBindingRecord {
  uint8_t oldCredentialDigest[KELVANE_DIGEST_LENGTH];
  uint8_t newCredentialDigest[KELVANE_DIGEST_LENGTH];
  uint8_t path[KELVANE_PATH_FIELD_LENGTH];
  uint8_t nonce[KELVANE_NONCE_FIELD_LENGTH];
} KelvaneRekeyBindingRecord;
KELVANE_STATIC_CHECK(sizeof(KelvaneRekeyBindingRecord) == 292, "re-key binding size");
KELVANE_STATIC_CHECK(offsetof(KelvaneRekeyBindingRecord, newCredentialDigest) == 16,
                     "re-key binding new");
KELVANE_STATIC_CHECK(offsetof(KelvaneRekeyBindingRecord, path) == 32, "re-key binding path");
KELVANE_STATIC_CHECK(offsetof(KelvaneRekeyBindingRecord, nonce) == 288, "re-key binding nonce");

#ifdef __cplusplus
namespace kelvane {

using AdmissionRequest = KelvaneAdmissionRequest;
using RemovalRequest = KelvaneRemovalRequest;
using RekeyRequest = KelvaneRekeyRequest;
using PathRequest = KelvanePathRequest;
using BindingRecord = KelvaneBindingRecord;
using RekeyBindingRecord = KelvaneRekeyBindingRecord;

inline constexpr uint32_t kReplyLength = KELVANE_REPLY_LENGTH;
inline constexpr uint32_t kPathFieldLength = KELVANE_PATH_FIELD_LENGTH;
inline constexpr uint32_t kMaxPathLength = kPathFieldLength - 1;
inline constexpr uint32_t kDigestLength = KELVANE_DIGEST_LENGTH;

}  // namespace kelvane
#endif

#endif /* KELVANE_WIRE_REQUESTS_H */
