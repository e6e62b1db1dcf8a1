// OpenSSL's libcrypto through its EVP interface: the reference that the
// differential tests compare with and the benchmarks measure against. The
// algorithms are fetched once and each context is reused, the fastest way
// EVP offers. A failure of OpenSSL ends the program with its error.
#ifndef KELVANE_TESTS_SUPPORT_OPENSSL_REFERENCE_H
#define KELVANE_TESTS_SUPPORT_OPENSSL_REFERENCE_H

#include <openssl/evp.h>
#include <stddef.h>
#include <stdint.h>

#include <memory>

namespace kelvane::testing {

// An OpenSSL object released by its own free function.
template <typename T, void (*Free)(T*)>
struct OpenSslFree {
  void operator()(T* object) const { Free(object); }
};
template <typename T, void (*Free)(T*)>
using OpenSslPointer = std::unique_ptr<T, OpenSslFree<T, Free>>;

class OpenSslMd5 {
 public:
  OpenSslMd5();
  void Digest(const void* data, size_t length, uint8_t digest[16]);

 private:
  OpenSslPointer<EVP_MD, EVP_MD_free> md_;
  OpenSslPointer<EVP_MD_CTX, EVP_MD_CTX_free> context_;
};

class OpenSslSm4 {
 public:
  OpenSslSm4();
  // Expands `key` and encrypts or decrypts the one block `in`.
  void Encrypt(const uint8_t key[16], const uint8_t in[16], uint8_t out[16]);
  void Decrypt(const uint8_t key[16], const uint8_t in[16], uint8_t out[16]);

 private:
  void Crypt(int encrypt, const uint8_t key[16], const uint8_t in[16], uint8_t out[16]);

  OpenSslPointer<EVP_CIPHER, EVP_CIPHER_free> cipher_;
  OpenSslPointer<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free> context_;
};

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_SUPPORT_OPENSSL_REFERENCE_H
