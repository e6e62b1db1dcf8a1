// OpenSSL's libcrypto through its EVP interface: the reference that the
// differential tests compare with and the benchmarks measure against. The
// algorithms are fetched once and each context is reused, the fastest way
// EVP offers. A failure of OpenSSL ends the program with its error.
#ifndef KELVANE_TESTS_CRYPTO_OPENSSL_REFERENCE_H
#define KELVANE_TESTS_CRYPTO_OPENSSL_REFERENCE_H

#include <openssl/evp.h>
#include <stddef.h>
#include <stdint.h>

namespace kelvane::testing {

class OpenSslMd5 {
 public:
  OpenSslMd5();
  ~OpenSslMd5();
  OpenSslMd5(const OpenSslMd5&) = delete;
  OpenSslMd5& operator=(const OpenSslMd5&) = delete;

  void Digest(const void* data, size_t length, uint8_t digest[16]);

 private:
  EVP_MD* md_;
  EVP_MD_CTX* context_;
};

class OpenSslSm4 {
 public:
  OpenSslSm4();
  ~OpenSslSm4();
  OpenSslSm4(const OpenSslSm4&) = delete;
  OpenSslSm4& operator=(const OpenSslSm4&) = delete;

  // Expands `key` and encrypts or decrypts the one block `in`.
  void Encrypt(const uint8_t key[16], const uint8_t in[16], uint8_t out[16]);
  void Decrypt(const uint8_t key[16], const uint8_t in[16], uint8_t out[16]);

 private:
  void Crypt(int encrypt, const uint8_t key[16], const uint8_t in[16], uint8_t out[16]);

  EVP_CIPHER* cipher_;
  EVP_CIPHER_CTX* context_;
};

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_CRYPTO_OPENSSL_REFERENCE_H
