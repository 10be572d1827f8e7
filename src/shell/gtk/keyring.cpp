// The user's keyring through libsecret (the Secret Service), asked only when a Secret Service
// already runs on the session bus.
#include "shell/keyring.h"

#include <libsecret/secret.h>

#include "shell/gtk/session_bus.h"

namespace kova::shell {
namespace {

// The schema name is matched on lookup as well as stored, so changing it would leave existing keys
// unfound. The empty initialiser also zeroes the attributes after the first, which ends the list.
const SecretSchema* secret_schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "gg.kova.desktop.ProtectionKey";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

// Takes ownership of the error and frees it, so callers must not touch it afterwards. The fallback
// text serves a failure that came without an error.
Error taken_error(GError* error, const char* otherwise) {
  Error failed{error != nullptr ? error->message : otherwise};
  g_clear_error(&error);
  return failed;
}

class SecretServiceKeyring final : public Keyring {
 public:
  // Blocks until the service answers. No match is an empty optional, not a failure, so callers can
  // tell a key that was never stored from a keyring that could not be asked.
  Result<std::optional<std::string>> find(std::string_view name) override {
    if (!gtk::session_bus_name_owned(kService)) return fail("no Secret Service");
    GError* error = nullptr;
    gchar* stored =
        secret_password_lookup_sync(secret_schema(), nullptr, &error, "application", std::string(name).c_str(), nullptr);
    if (error != nullptr) return taken_error(error, "");
    if (stored == nullptr) return std::optional<std::string>();
    std::optional<std::string> secret(stored);
    secret_password_free(stored);
    return secret;
  }

  // Storing under the same name replaces the earlier secret. The secret goes over as a C string,
  // so it must not contain a null byte.
  Status keep(std::string_view name, std::string_view label, std::string_view secret) override {
    if (!gtk::session_bus_name_owned(kService)) return fail("no Secret Service");
    GError* error = nullptr;
    const bool kept = secret_password_store_sync(secret_schema(), SECRET_COLLECTION_DEFAULT, std::string(label).c_str(),
                                                 std::string(secret).c_str(), nullptr, &error, "application",
                                                 std::string(name).c_str(), nullptr);
    if (!kept) return taken_error(error, "the keyring refused the key");
    return {};
  }

 private:
  static constexpr const char* kService = "org.freedesktop.secrets";
};

}  // namespace

std::unique_ptr<Keyring> user_keyring() { return std::make_unique<SecretServiceKeyring>(); }

}  // namespace kova::shell
