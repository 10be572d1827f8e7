/*
 * Builds a signed token from a grant: the header and the claims are written as JSON, each encoded
 * in unpadded URL-safe Base64 and joined by a dot, and the HMAC of that text follows as the third
 * part.
 */
#include "auth/call_token.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>

#include <nlohmann/json.hpp>

namespace kova::auth {
namespace {

std::string base64url(const std::string& bytes) {
  const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    variant);
  // The encoded length counts libsodium's terminating NUL, so the string is cut there: a 32-byte
  // signature takes 44 bytes and leaves 43 characters.
  out.resize(out.find('\0'));
  return out;
}

std::string hmac_sha256(const std::string& key, const std::string& message) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), out, &size);
  return std::string(reinterpret_cast<const char*>(out), size);
}

}  // namespace

std::string make_call_token(const CallGrant& grant, const std::string& api_key, const std::string& api_secret) {
  const nlohmann::json header = {{"alg", "HS256"}, {"typ", "JWT"}};
  const nlohmann::json claims = {
      {"iss", api_key},
      {"sub", grant.identity},
      {"name", grant.display_name},
      {"nbf", grant.now_seconds},
      {"exp", grant.now_seconds + grant.lifetime_seconds},
      {"video", {{"room", grant.room}, {"roomJoin", true}, {"canPublish", true}, {"canSubscribe", true}}},
  };
  // The signature covers the encoded text rather than the JSON, so the string signed and the
  // string sent must be the same one.
  const auto signing_input = base64url(header.dump()) + "." + base64url(claims.dump());
  return signing_input + "." + base64url(hmac_sha256(api_secret, signing_input));
}

}  // namespace kova::auth
