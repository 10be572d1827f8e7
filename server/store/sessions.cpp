#include "store/sessions.h"

namespace kova::store {

void insert_session(Database& db, const std::string& id_hash, int64_t user, int64_t created, int64_t expires) {
  auto q = db.query("INSERT INTO sessions (id_hash, user, created, expires) VALUES (?1, ?2, ?3, ?4)");
  q.bind_blob(1, id_hash).bind(2, user).bind(3, created).bind(4, expires).run();
}

std::optional<SessionRow> find_session(Database& db, const std::string& id_hash) {
  auto q = db.query("SELECT user, expires FROM sessions WHERE id_hash = ?1");
  q.bind_blob(1, id_hash);
  if (!q.step()) return std::nullopt;
  return SessionRow{q.integer(0), q.integer(1)};
}

void delete_session(Database& db, const std::string& id_hash) {
  db.query("DELETE FROM sessions WHERE id_hash = ?1").bind_blob(1, id_hash).run();
}

std::vector<std::string> delete_user_sessions(Database& db, int64_t user) {
  auto q = db.query("DELETE FROM sessions WHERE user = ?1 RETURNING id_hash");
  q.bind(1, user);
  std::vector<std::string> hashes;
  while (q.step()) hashes.push_back(q.text(0));
  return hashes;
}

void insert_sign_in_token(Database& db, const std::string& token_hash, const SignInTokenRow& t) {
  auto q = db.query(
      "INSERT INTO sign_in_tokens (token_hash, purpose, email, code_hash, expires, failed_attempts, voided)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  q.bind_blob(1, token_hash).bind(2, t.purpose).bind(3, t.email).bind_blob(4, t.code_hash).bind(5, t.expires);
  q.bind(6, t.failed_attempts).bind(7, t.voided).run();
}

std::optional<SignInTokenRow> find_sign_in_token(Database& db, const std::string& token_hash) {
  auto q = db.query(
      "SELECT purpose, email, code_hash, expires, failed_attempts, voided FROM sign_in_tokens WHERE token_hash = ?1");
  q.bind_blob(1, token_hash);
  if (!q.step()) return std::nullopt;
  return SignInTokenRow{q.text(0), q.text(1), q.text(2), q.integer(3), q.integer(4), q.integer(5) != 0};
}

void record_failed_attempt(Database& db, const std::string& token_hash, bool void_now) {
  auto q = db.query(
      "UPDATE sign_in_tokens SET failed_attempts = failed_attempts + 1, voided = voided OR ?2 WHERE token_hash = ?1");
  q.bind_blob(1, token_hash).bind(2, void_now).run();
}

void void_sign_in_token(Database& db, const std::string& token_hash) {
  db.query("UPDATE sign_in_tokens SET voided = 1 WHERE token_hash = ?1").bind_blob(1, token_hash).run();
}

void void_older_sign_in_tokens(Database& db, const std::string& purpose, const std::string& email, int64_t keep,
                               int64_t now) {
  db.query(
        "UPDATE sign_in_tokens SET voided = 1 WHERE purpose = ?1 AND email = ?2 AND voided = 0 AND expires > ?3 "
        "AND rowid NOT IN (SELECT rowid FROM sign_in_tokens WHERE purpose = ?1 AND email = ?2 AND voided = 0 "
        "AND expires > ?3 ORDER BY rowid DESC LIMIT ?4)")
      .bind(1, purpose)
      .bind(2, email)
      .bind(3, now)
      .bind(4, keep)
      .run();
}

void delete_expired_sign_in_tokens(Database& db, int64_t now) {
  db.query("DELETE FROM sign_in_tokens WHERE expires < ?1").bind(1, now).run();
}

}  // namespace kova::store
