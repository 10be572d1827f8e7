/*
 * Stores sessions and sign-in tokens, each keyed by a hash the caller supplies and which is bound
 * as a blob throughout. The lookups match on that hash alone and return expired or voided rows as
 * well, so judging expires and voided is up to the caller.
 */
#include "store/sessions.h"

namespace kova::store {

void insert_session(Database& db, const std::string& id_hash, int64_t user, int64_t created, int64_t expires) {
  // The hash is no field of SessionRow, so it is named as an extra leading column: it takes
  // parameter 1 and the row's fields start at 2.
  static const std::string sql = kSessionsTable.insert({"id_hash"});
  auto q = db.query(sql.c_str());
  q.bind_blob(1, id_hash);
  kSessionsTable.bind(q, SessionRow{user, created, expires}, 2).run();
}

std::optional<SessionRow> find_session(Database& db, const std::string& id_hash) {
  static const std::string sql = kSessionsTable.select("WHERE id_hash = ?1");
  return kSessionsTable.read_first(db.query(sql.c_str()).bind_blob(1, id_hash));
}

void delete_session(Database& db, const std::string& id_hash) {
  db.query("DELETE FROM sessions WHERE id_hash = ?1").bind_blob(1, id_hash).run();
}

std::vector<std::string> delete_user_sessions(Database& db, int64_t user) {
  // Deleting and listing in one statement makes the returned hashes exactly those removed;
  // stepping to the end collects them all.
  auto q = db.query("DELETE FROM sessions WHERE user = ?1 RETURNING id_hash");
  q.bind(1, user);
  std::vector<std::string> hashes;
  while (q.step()) hashes.push_back(q.text(0));
  return hashes;
}

void insert_sign_in_token(Database& db, const std::string& token_hash, const SignInTokenRow& token) {
  static const std::string sql = kSignInTokensTable.insert({"token_hash"});
  auto q = db.query(sql.c_str());
  q.bind_blob(1, token_hash);
  kSignInTokensTable.bind(q, token, 2).run();
}

std::optional<SignInTokenRow> find_sign_in_token(Database& db, const std::string& token_hash) {
  static const std::string sql = kSignInTokensTable.select("WHERE token_hash = ?1");
  return kSignInTokensTable.read_first(db.query(sql.c_str()).bind_blob(1, token_hash));
}

void record_failed_attempt(Database& db, const std::string& token_hash, bool void_now) {
  // The OR can only set the flag: passing false leaves a token that is already voided as it is.
  auto q = db.query(
      "UPDATE sign_in_tokens SET failed_attempts = failed_attempts + 1, voided = voided OR ?2 WHERE token_hash = ?1");
  q.bind_blob(1, token_hash).bind(2, void_now).run();
}

void void_sign_in_token(Database& db, const std::string& token_hash) {
  db.query("UPDATE sign_in_tokens SET voided = 1 WHERE token_hash = ?1").bind_blob(1, token_hash).run();
}

void void_older_sign_in_tokens(Database& db, const std::string& purpose, const std::string& email, int64_t keep,
                               int64_t now) {
  // The inner query picks the newest live tokens by rowid, and the rest are voided. With rowids 4,
  // 6 and 9 and keep at 2, only 4 is voided; keep at 0 voids all three. Expired or voided tokens
  // don't use up a place.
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
  // Voided tokens stay stored until they expire too.
  db.query("DELETE FROM sign_in_tokens WHERE expires < ?1").bind(1, now).run();
}

}  // namespace kova::store
