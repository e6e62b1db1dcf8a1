/*
 * Turns authorization codes, a path and a nonce into the three sealed request layouts. Each
 * builder hashes the codes with MD5, fills a binding record that stays in memory, copies the same
 * path and nonce into the request, and hashes the whole record into the request's binding digest.
 * Admissions and re-keys also carry a credential digest encrypted with SM4.
 */
#include "src/commands/sealed_records.h"

#include <string.h>

#include "src/commands/path_field.h"
#include "crypto/md5.h"
#include "src/platform/heap_buffer.h"

namespace kelvane {
namespace {

// The equal sizes let a digest be encrypted as a single block, with no padding or chaining.
static_assert(kDigestLength == kMd5DigestLength && kDigestLength == kSm4BlockLength,
              "a digest is one SM4 block");

// Everything derived from a code while one request is built.
template <typename Record>
struct Scratch {
  Record record;
  Sm4RoundKeys roundKeys;
};

void CredentialDigest(const char* code, uint8_t digest[kDigestLength]) {
  // The terminating NUL is not hashed, and an empty code is accepted as zero bytes of input.
  Md5Digest(code, static_cast<uint32_t>(strlen(code)), digest);
}

// Expands `key` into `roundKeys` and encrypts `credentialDigest` under it.
void SealedDigest(const uint8_t key[kSm4KeyLength], const uint8_t credentialDigest[kDigestLength],
                  Sm4RoundKeys* roundKeys, uint8_t sealed[kDigestLength]) {
  Sm4ExpandKey(key, roundKeys);
  Sm4EncryptBlock(credentialDigest, sealed, roundKeys);
}

template <typename Record>
void BindingDigest(const Record& record, uint8_t digest[kDigestLength]) {
  // The hash covers the unused tail of the path field too: a 10-byte path contributes 246 zero
  // bytes, so a record that was not zero-filled would give another digest.
  Md5Digest(&record, sizeof record, digest);
}

// Writes the path and the nonce value into a zero-filled record or request.
template <typename Fields>
void PlacePathAndNonce(const char* path, int32_t nonce, Fields* fields) {
  // CopyPath checks no bound and writes no NUL, so the caller must have passed the path through
  // FitsPathField.
  CopyPath(path, fields->path);
  StoreNonceField(nonce, fields->nonce);
}

// Fills the zero-filled binding record of an admission or a removal.
void FillBindingRecord(const char* code, const char* path, int32_t nonce, BindingRecord* record) {
  CredentialDigest(code, record->credentialDigest);
  PlacePathAndNonce(path, nonce, record);
}

}  // namespace

bool BuildAdmissionRequest(const char* code, const char* path, int32_t nonce,
                           const uint8_t transportKey[kSm4KeyLength], AdmissionRequest* request) {
  *request = {};
  HeapBuffer<Scratch<BindingRecord>> scratch;
  if (!scratch) return false;
  FillBindingRecord(code, path, nonce, &scratch->record);
  // Needs the credential digest that FillBindingRecord has just written.
  SealedDigest(transportKey, scratch->record.credentialDigest, &scratch->roundKeys,
               request->sealedDigest);
  PlacePathAndNonce(path, nonce, request);
  BindingDigest(scratch->record, request->bindingDigest);
  return true;
}

bool BuildRemovalRequest(const char* code, const char* path, int32_t nonce,
                         RemovalRequest* request) {
  *request = {};
  HeapBuffer<BindingRecord> record;
  if (!record) return false;
  FillBindingRecord(code, path, nonce, record.get());
  PlacePathAndNonce(path, nonce, request);
  BindingDigest(*record, request->bindingDigest);
  return true;
}

bool BuildRekeyRequest(const char* oldCode, const char* newCode, const char* path, int32_t nonce,
                       RekeyRequest* request) {
  *request = {};
  HeapBuffer<Scratch<RekeyBindingRecord>> scratch;
  if (!scratch) return false;
  RekeyBindingRecord& record = scratch->record;
  CredentialDigest(oldCode, record.oldCredentialDigest);
  CredentialDigest(newCode, record.newCredentialDigest);
  PlacePathAndNonce(path, nonce, &record);
  // The old code's digest is the SM4 key and the new code's digest is the plaintext, so both must
  // be computed before this call; no transport key is involved.
  SealedDigest(record.oldCredentialDigest, record.newCredentialDigest, &scratch->roundKeys,
               request->sealedDigest);
  PlacePathAndNonce(path, nonce, request);
  // Hashes 16 + 16 + 256 + 4 = 292 bytes, which ties both codes to this path and nonce.
  BindingDigest(record, request->bindingDigest);
  return true;
}

}  // namespace kelvane
