/*
 * Stores and reads ORBIX matches and match proposals through SQL, with the column lists of
 * whole-row inserts and selects taken from the two Table constants. A match row is inserted once
 * and then rewritten after each move; a proposal is inserted as pending and settled at most once.
 * Both transitions put the expected old state into the WHERE clause and read db.changes() right
 * after, so the database itself decides which of two competing writers succeeds.
 */
#include "store/matches.h"

namespace kova::store {

void insert_match(Database& db, const OrbixMatchRow& match) {
  // Built on the first call and reused afterwards; C++ makes the initialization of a local static
  // thread-safe.
  static const std::string sql = kOrbixMatchesTable.insert();
  auto q = db.query(sql.c_str());
  kOrbixMatchesTable.bind(q, match).run();
}

std::optional<OrbixMatchRow> find_match(Database& db, int64_t id) {
  static const std::string sql = kOrbixMatchesTable.select("WHERE id = ?1");
  return kOrbixMatchesTable.read_first(db.query(sql.c_str()).bind(1, id));
}

// Two moves that both read turn 4 pass expected_turn 4. The first stores turn 5, so the second
// finds no row with turn 4 and gets false. This needs m.turn to differ from expected_turn unless
// the move ends the match. The players, the computer's strength and the creation time are not
// written.
bool update_match_after_move(Database& db, const OrbixMatchRow& m, int64_t expected_turn) {
  auto q = db.query(
      "UPDATE orbix_matches SET board = ?2, turn = ?3, whose_turn = ?4, winner = ?5, finished = ?6, updated = ?7, "
      "last_turn = ?8 WHERE id = ?1 AND turn = ?9 AND finished = 0");
  q.bind(1, m.id).bind(2, m.board).bind(3, m.turn).bind(4, m.whose_turn).bind(5, m.winner).bind(6, m.finished);
  q.bind(7, m.updated).bind(8, m.last_turn).bind(9, expected_turn).run();
  // The count belongs to the latest write on this connection, so no other statement may run
  // between the update and this line. An unknown id also gives 0.
  return db.changes() == 1;
}

std::vector<OrbixMatchRow> matches_of(Database& db, int64_t user, bool finished) {
  static const std::string sql =
      kOrbixMatchesTable.select("WHERE (x = ?1 OR o = ?1) AND finished = ?2 ORDER BY id DESC LIMIT 200");
  auto q = db.query(sql.c_str());
  q.bind(1, user).bind(2, finished);
  return kOrbixMatchesTable.read_all(q);
}

// Orders by the last update rather than by id: a match with id 10 updated at 900 comes before id
// 11 updated at 700. The id only breaks ties. SQLite reads a negative limit as no limit.
std::vector<std::optional<int64_t>> recent_results(Database& db, int64_t user, int64_t limit) {
  auto q = db.query("SELECT winner FROM orbix_matches WHERE (x = ?1 OR o = ?1) AND finished = 1"
                    " ORDER BY coalesce(updated, created) DESC, id DESC LIMIT ?2");
  q.bind(1, user).bind(2, limit);
  return q.rows([](const Query& row) { return row.optional_integer(0); });
}

void insert_proposal(Database& db, const MatchProposalRow& proposal) {
  static const std::string sql = kMatchProposalsTable.insert();
  auto q = db.query(sql.c_str());
  kMatchProposalsTable.bind(q, proposal).run();
}

std::optional<MatchProposalRow> find_proposal(Database& db, int64_t id) {
  static const std::string sql = kMatchProposalsTable.select("WHERE id = ?1");
  return kMatchProposalsTable.read_first(db.query(sql.c_str()).bind(1, id));
}

// Swapping a and b gives the same answer, because the condition tests both directions. If several
// are pending, which one comes back is not defined, as there is no ORDER BY.
std::optional<MatchProposalRow> pending_proposal_between(Database& db, int64_t a, int64_t b) {
  static const std::string sql = kMatchProposalsTable.select(
      "WHERE status = 'pending' AND ((from_user = ?1 AND to_user = ?2) OR (from_user = ?2 AND to_user = ?1)) LIMIT 1");
  auto q = db.query(sql.c_str());
  q.bind(1, a).bind(2, b);
  return kMatchProposalsTable.read_first(q);
}

// Without a game, ?2 is bound as NULL and its condition holds for every row. At most the 200
// newest come back.
std::vector<MatchProposalRow> pending_proposals_of(Database& db, int64_t user, std::optional<int64_t> game) {
  static const std::string sql = kMatchProposalsTable.select(
      "WHERE status = 'pending' AND (from_user = ?1 OR to_user = ?1) AND (?2 IS NULL OR game = ?2)"
      " ORDER BY id DESC LIMIT 200");
  auto q = db.query(sql.c_str());
  q.bind(1, user).bind(2, game);
  return kMatchProposalsTable.read_all(q);
}

// The status must be one the table's CHECK accepts. Once a proposal is accepted, a later rejection
// matches no row, returns false and leaves the stored match and time as they were.
bool settle_proposal(Database& db, int64_t id, const std::string& status, std::optional<int64_t> match, int64_t now) {
  auto q = db.query("UPDATE match_proposals SET status = ?2, match = ?3, updated = ?4 WHERE id = ?1 AND status = 'pending'");
  q.bind(1, id).bind(2, status).bind(3, match).bind(4, now).run();
  return db.changes() == 1;
}

void delete_proposal(Database& db, int64_t id) { db.query("DELETE FROM match_proposals WHERE id = ?1").bind(1, id).run(); }

}  // namespace kova::store
