#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/database.h"

// Sessions and sign-in tokens, each stored under the digest of its secret.
namespace kova::store {

struct SessionRow {
  int64_t user = 0;
  int64_t expires = 0;
};

void insert_session(Database& db, const std::string& id_hash, int64_t user, int64_t created, int64_t expires);
std::optional<SessionRow> find_session(Database& db, const std::string& id_hash);
void delete_session(Database& db, const std::string& id_hash);
// Removes every session of the user and gives back their digests.
std::vector<std::string> delete_user_sessions(Database& db, int64_t user);

struct SignInTokenRow {
  std::string purpose;  // "login" or "registration"
  std::string email;
  std::string code_hash;
  int64_t expires = 0;
  int64_t failed_attempts = 0;
  bool voided = false;
};

void insert_sign_in_token(Database& db, const std::string& token_hash, const SignInTokenRow& token);
std::optional<SignInTokenRow> find_sign_in_token(Database& db, const std::string& token_hash);
void record_failed_attempt(Database& db, const std::string& token_hash, bool void_now);
// A token is used once: success voids it too.
void void_sign_in_token(Database& db, const std::string& token_hash);
void delete_expired_sign_in_tokens(Database& db, int64_t now);
// Voids the live tokens of this purpose and address beyond the newest `keep`.
void void_older_sign_in_tokens(Database& db, const std::string& purpose, const std::string& email, int64_t keep,
                               int64_t now);

}  // namespace kova::store
