/*
 * Generates a fresh key when the object is constructed, then exports its public half and
 * signatures as hexadecimal text. OpenSSL failures are not thrown: they leave the key empty or
 * make the method return "", so a test should expect a non-empty result.
 */
#pragma once
// An Ed25519 key pair made for one test, signing bytes as the maker signs its
// update packages: the public key and the signatures in lower-case
// hexadecimal, the updater's form.
#include <openssl/evp.h>

#include <memory>
#include <string>

class FirmantePrueba {
 public:
  FirmantePrueba() {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                    &EVP_PKEY_CTX_free);
    EVP_PKEY* k = nullptr;
    if (ctx && EVP_PKEY_keygen_init(ctx.get()) == 1) EVP_PKEY_keygen(ctx.get(), &k);
    // k is still null when key generation failed, and then Publica() and Firmar() both return "".
    clave_.reset(k);
  }

  std::string Publica() const {
    unsigned char b[32];
    size_t n = sizeof b;
    if (!clave_ || EVP_PKEY_get_raw_public_key(clave_.get(), b, &n) != 1) return "";
    return Hexa(b, n);
  }

  std::string Firmar(const std::string& bytes) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char f[64];
    size_t n = sizeof f;
    // Ed25519 does its own hashing, so no digest is named and the whole message goes through the
    // one-shot call.
    if (!clave_ || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, clave_.get()) != 1 ||
        EVP_DigestSign(ctx.get(), f, &n, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1)
      return "";
    return Hexa(f, n);
  }

 private:
  static std::string Hexa(const unsigned char* p, size_t n) {
    static const char* d = "0123456789abcdef";
    std::string r;
    for (size_t i = 0; i < n; ++i) {
      // High half first: 0x3a gives d[3] and d[10], that is "3a".
      r += d[p[i] >> 4];
      r += d[p[i] & 15];
    }
    return r;
  }

  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> clave_{nullptr, &EVP_PKEY_free};
};
