#include "store/matches.h"

namespace kova::store {
namespace {

#define MATCH_COLUMNS "id, x, o, board, turn, whose_turn, winner, finished, computer, created, updated, last_turn"
#define PROPOSAL_COLUMNS "id, from_user, to_user, game, status, match, created, updated"

OrbixMatchRow read_match(const Query& q) {
  OrbixMatchRow m;
  m.id = q.integer(0);
  m.x = q.integer(1);
  m.o = q.integer(2);
  m.board = q.text(3);
  m.turn = q.integer(4);
  m.whose_turn = q.optional_integer(5);
  m.winner = q.optional_integer(6);
  m.finished = q.integer(7) != 0;
  m.computer = q.optional_text(8);
  m.created = q.integer(9);
  m.updated = q.optional_integer(10);
  m.last_turn = q.optional_integer(11);
  return m;
}

MatchProposalRow read_proposal(const Query& q) {
  MatchProposalRow p;
  p.id = q.integer(0);
  p.from = q.integer(1);
  p.to = q.integer(2);
  p.game = q.integer(3);
  p.status = q.text(4);
  p.match = q.optional_integer(5);
  p.created = q.integer(6);
  p.updated = q.optional_integer(7);
  return p;
}

}  // namespace

void insert_match(Database& db, const OrbixMatchRow& m) {
  auto q = db.query("INSERT INTO orbix_matches (" MATCH_COLUMNS
                    ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
  q.bind(1, m.id).bind(2, m.x).bind(3, m.o).bind(4, m.board).bind(5, m.turn).bind(6, m.whose_turn);
  q.bind(7, m.winner).bind(8, m.finished).bind(9, m.computer).bind(10, m.created).bind(11, m.updated);
  q.bind(12, m.last_turn).run();
}

std::optional<OrbixMatchRow> find_match(Database& db, int64_t id) {
  auto q = db.query("SELECT " MATCH_COLUMNS " FROM orbix_matches WHERE id = ?1");
  q.bind(1, id);
  if (!q.step()) return std::nullopt;
  return read_match(q);
}

bool update_match_after_move(Database& db, const OrbixMatchRow& m, int64_t expected_turn) {
  auto q = db.query(
      "UPDATE orbix_matches SET board = ?2, turn = ?3, whose_turn = ?4, winner = ?5, finished = ?6, updated = ?7, "
      "last_turn = ?8 WHERE id = ?1 AND turn = ?9 AND finished = 0");
  q.bind(1, m.id).bind(2, m.board).bind(3, m.turn).bind(4, m.whose_turn).bind(5, m.winner).bind(6, m.finished);
  q.bind(7, m.updated).bind(8, m.last_turn).bind(9, expected_turn).run();
  return db.changes() == 1;
}

std::vector<OrbixMatchRow> matches_of(Database& db, int64_t user, bool finished) {
  auto q = db.query("SELECT " MATCH_COLUMNS
                    " FROM orbix_matches WHERE (x = ?1 OR o = ?1) AND finished = ?2 ORDER BY id DESC LIMIT 200");
  q.bind(1, user).bind(2, finished);
  return q.rows(read_match);
}

std::vector<std::optional<int64_t>> recent_results(Database& db, int64_t user, int64_t limit) {
  auto q = db.query("SELECT winner FROM orbix_matches WHERE (x = ?1 OR o = ?1) AND finished = 1"
                    " ORDER BY coalesce(updated, created) DESC, id DESC LIMIT ?2");
  q.bind(1, user).bind(2, limit);
  return q.rows([](const Query& row) { return row.optional_integer(0); });
}

void insert_proposal(Database& db, const MatchProposalRow& p) {
  auto q = db.query("INSERT INTO match_proposals (" PROPOSAL_COLUMNS ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  q.bind(1, p.id).bind(2, p.from).bind(3, p.to).bind(4, p.game).bind(5, p.status).bind(6, p.match);
  q.bind(7, p.created).bind(8, p.updated).run();
}

std::optional<MatchProposalRow> find_proposal(Database& db, int64_t id) {
  auto q = db.query("SELECT " PROPOSAL_COLUMNS " FROM match_proposals WHERE id = ?1");
  q.bind(1, id);
  if (!q.step()) return std::nullopt;
  return read_proposal(q);
}

std::optional<MatchProposalRow> pending_proposal_between(Database& db, int64_t a, int64_t b) {
  auto q = db.query("SELECT " PROPOSAL_COLUMNS " FROM match_proposals WHERE status = 'pending' AND "
                    "((from_user = ?1 AND to_user = ?2) OR (from_user = ?2 AND to_user = ?1)) LIMIT 1");
  q.bind(1, a).bind(2, b);
  if (!q.step()) return std::nullopt;
  return read_proposal(q);
}

std::vector<MatchProposalRow> pending_proposals_of(Database& db, int64_t user, std::optional<int64_t> game) {
  auto q = db.query("SELECT " PROPOSAL_COLUMNS " FROM match_proposals WHERE status = 'pending' AND "
                    "(from_user = ?1 OR to_user = ?1) AND (?2 IS NULL OR game = ?2) ORDER BY id DESC LIMIT 200");
  q.bind(1, user).bind(2, game);
  return q.rows(read_proposal);
}

bool settle_proposal(Database& db, int64_t id, const std::string& status, std::optional<int64_t> match, int64_t now) {
  auto q = db.query("UPDATE match_proposals SET status = ?2, match = ?3, updated = ?4 WHERE id = ?1 AND status = 'pending'");
  q.bind(1, id).bind(2, status).bind(3, match).bind(4, now).run();
  return db.changes() == 1;
}

void delete_proposal(Database& db, int64_t id) { db.query("DELETE FROM match_proposals WHERE id = ?1").bind(1, id).run(); }

}  // namespace kova::store
