#pragma once

#include <string>
#include <string_view>

namespace kova::auth {

// Session identifiers: 43 characters of letters, digits, "_" and "-" (256 random bits).
std::string new_session_id();
// Sign-in tokens handed to the client between the code request and the attempt: 40 characters.
std::string new_sign_in_token();
// Seven decimal digits, leading zeros kept.
std::string new_sign_in_code();
// An unkeyed 32-byte digest for storing secrets that are only ever compared.
std::string digest(std::string_view secret);

// Argon2id password hashes in libsodium's self-describing text form.
std::string hash_password(std::string_view password);
bool verify_password(const std::string& hash, std::string_view password);

}  // namespace kova::auth
