/*
 * Draws random identifiers and codes from libsodium, and hashes secrets in two ways: a fast digest
 * that gives the same bytes for the same input, so it can serve as a lookup key, and a slow salted
 * password hash that can only be verified.
 */
#include "auth/secrets.h"

#include <sodium.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace kova::auth {
namespace {

template <size_t N>
std::string random_base64url() {
  std::array<unsigned char, N> bytes;
  randombytes_buf(bytes.data(), bytes.size());
  const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  // Unpadded Base64 takes 4 characters for 3 bytes, rounded up: 32 bytes give 43 and 30 give 40.
  // The length also counts a NUL, which is cut off below.
  std::string out(sodium_base64_ENCODED_LEN(N, variant), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), variant);
  out.resize(out.find('\0'));
  return out;
}

}  // namespace

std::string new_session_id() { return random_base64url<32>(); }

std::string new_sign_in_token() { return random_base64url<30>(); }

std::string new_sign_in_code() {
  // Seven digits and the NUL fill this exactly. The bound of the draw is exclusive, so 9999999 is
  // the largest, and 42 becomes "0000042".
  char code[8];
  std::snprintf(code, sizeof code, "%07u", randombytes_uniform(10000000));
  return code;
}

std::string digest(std::string_view secret) {
  std::string out(crypto_generichash_BYTES, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), out.size(),
                     reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), nullptr, 0);
  return out;
}

std::string hash_password(std::string_view password) {
  std::array<char, crypto_pwhash_STRBYTES> out{};
  // The salt and the cost settings are part of the resulting text, so verify_password needs
  // nothing else.
  if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("out of memory while hashing a password");
  }
  return out.data();
}

bool verify_password(const std::string& hash, std::string_view password) {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace kova::auth
