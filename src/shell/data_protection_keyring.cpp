// The protection key in the user's keyring (Secret Service through libsecret),
// used only when a Secret Service already runs on the session bus.
#include <libsecret/secret.h>
#include <sodium.h>

#include <cstring>
#include <string>

#include "shell/result.h"
#include "shell/session_bus.h"

namespace kova::shell {
namespace {

const SecretSchema* key_schema() {
  // The schema is built once and stays in place for the life of the process, so the returned
  // pointer does not expire. Zero-initialising it leaves the unused attribute slots without a
  // name, which ends the attribute list.
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "gg.kova.desktop.ProtectionKey";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

std::string to_hex(const std::string& bytes) {
  // The secret is stored as text because libsecret's password calls take NUL-terminated strings,
  // and a raw key may contain zero bytes. A 32-byte key becomes 64 digits.
  std::string hex(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  hex.pop_back();
  return hex;
}

}  // namespace

Result<std::string> keyring_key(const std::string& identifier) {
  // Asking the bus first avoids having a libsecret call start the service by bus activation.
  if (!session_bus_name_owned("org.freedesktop.secrets")) return fail("no Secret Service");
  GError* error = nullptr;
  gchar* stored = secret_password_lookup_sync(key_schema(), nullptr, &error, "application", identifier.c_str(), nullptr);
  // A null result means either failure or no entry, so the error is tested first. Only a lookup
  // that succeeded and found nothing goes on to create a key.
  if (error != nullptr) {
    Error failed{error->message};
    g_error_free(error);
    return failed;
  }
  if (stored != nullptr) {
    std::string key(crypto_secretbox_KEYBYTES, '\0');
    std::size_t length = 0;
    const int decoded = sodium_hex2bin(reinterpret_cast<unsigned char*>(key.data()), key.size(), stored,
                                       std::strlen(stored), nullptr, &length, nullptr);
    // Freed before the checks, so both returns below are covered.
    secret_password_free(stored);
    if (decoded != 0 || length != key.size()) return fail("the keyring holds a damaged protection key");
    return key;
  }
  std::string key(crypto_secretbox_KEYBYTES, '\0');
  randombytes_buf(key.data(), key.size());
  const bool saved = secret_password_store_sync(key_schema(), SECRET_COLLECTION_DEFAULT, "KOVA session protection",
                                                to_hex(key).c_str(), nullptr, &error, "application",
                                                identifier.c_str(), nullptr);
  if (!saved) {
    // The store can report false without setting an error, hence the fallback text; g_clear_error
    // accepts the null that remains then.
    Error failed{error != nullptr ? error->message : "the keyring refused the key"};
    g_clear_error(&error);
    return failed;
  }
  return key;
}

}  // namespace kova::shell
