#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/columns.h"
#include "store/database.h"

// Sessions and sign-in tokens, each stored under the digest of its secret.
namespace kova::store {

struct SessionRow {
  int64_t user = 0;
  int64_t created = 0;
  int64_t expires = 0;

  bool operator==(const SessionRow&) const = default;
};

// Keyed by id_hash, kept apart from the record.
inline constexpr Table kSessionsTable{
    "sessions",
    column<&SessionRow::user>("user"),
    column<&SessionRow::created>("created"),
    column<&SessionRow::expires>("expires"),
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

  bool operator==(const SignInTokenRow&) const = default;
};

// Keyed by token_hash, kept apart from the record.
inline constexpr Table kSignInTokensTable{
    "sign_in_tokens",
    column<&SignInTokenRow::purpose>("purpose"),
    column<&SignInTokenRow::email>("email"),
    column<&SignInTokenRow::code_hash, Blob>("code_hash"),
    column<&SignInTokenRow::expires>("expires"),
    column<&SignInTokenRow::failed_attempts>("failed_attempts"),
    column<&SignInTokenRow::voided>("voided"),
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
