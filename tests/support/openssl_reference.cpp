/*
 * Computes MD5 digests and single SM4 blocks with OpenSSL. The constructors fetch the algorithm
 * and allocate a context; each later call initialises that context again, so nothing carries over
 * from the input before. Calls on one object share its context and must not overlap in time.
 * Results pass through Require, which aborts on failure.
 */
#include "tests/support/openssl_reference.h"

#include <openssl/err.h>

#include <cstdio>
#include <cstdlib>

namespace kelvane::testing {
namespace {

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "OpenSSL: %s failed\n", what);
  ERR_print_errors_fp(stderr);
  std::abort();
}

template <typename T>
T* Require(T* result, const char* what) {
  // The comparison yields a bool, which picks the overload above and not this template again.
  Require(result != nullptr, what);
  return result;
}

}  // namespace

OpenSslMd5::OpenSslMd5()
    : md_(Require(EVP_MD_fetch(nullptr, "MD5", nullptr), "EVP_MD_fetch(MD5)")),
      context_(Require(EVP_MD_CTX_new(), "EVP_MD_CTX_new")) {}

void OpenSslMd5::Digest(const void* data, size_t length, uint8_t digest[16]) {
  unsigned int written = 0;
  Require(EVP_DigestInit_ex2(context_.get(), md_.get(), nullptr) == 1, "EVP_DigestInit_ex2");
  Require(EVP_DigestUpdate(context_.get(), data, length) == 1, "EVP_DigestUpdate");
  Require(EVP_DigestFinal_ex(context_.get(), digest, &written) == 1, "EVP_DigestFinal_ex");
  Require(written == 16, "an MD5 digest of 16 bytes");
}

OpenSslSm4::OpenSslSm4()
    : cipher_(Require(EVP_CIPHER_fetch(nullptr, "SM4-ECB", nullptr), "EVP_CIPHER_fetch(SM4-ECB)")),
      context_(Require(EVP_CIPHER_CTX_new(), "EVP_CIPHER_CTX_new")) {}

void OpenSslSm4::Encrypt(const uint8_t key[16], const uint8_t in[16], uint8_t out[16]) {
  Crypt(1, key, in, out);
}

void OpenSslSm4::Decrypt(const uint8_t key[16], const uint8_t in[16], uint8_t out[16]) {
  Crypt(0, key, in, out);
}

void OpenSslSm4::Crypt(int encrypt, const uint8_t key[16], const uint8_t in[16], uint8_t out[16]) {
  int written = 0;
  Require(EVP_CipherInit_ex2(context_.get(), cipher_.get(), key, nullptr, encrypt, nullptr) == 1,
          "EVP_CipherInit_ex2");
  // With padding on, decryption would hold the block back until a final call, and written would be
  // 0, not 16.
  Require(EVP_CIPHER_CTX_set_padding(context_.get(), 0) == 1, "EVP_CIPHER_CTX_set_padding");
  Require(EVP_CipherUpdate(context_.get(), out, &written, in, 16) == 1, "EVP_CipherUpdate");
  Require(written == 16, "one SM4 block of 16 bytes");
}

}  // namespace kelvane::testing
