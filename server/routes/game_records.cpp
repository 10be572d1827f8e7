/*
 * Turns rows read from the store into codec values that routes put in their replies. Each function
 * fills a new Record field by field from one row and touches neither the database nor shared
 * state. Ids go through Value::id, plain integers through the local number helper, and times are
 * wrapped in Date.
 */
#include "routes/game_records.h"

namespace kova::routes {
namespace {

using codec::Date;
using codec::Record;
using codec::Value;

Value texts(const std::vector<std::string>& items) {
  // An empty vector gives an empty list, so the field still appears in the record.
  codec::List list;
  for (const auto& item : items) list.emplace_back(item);
  return list;
}

// Codec numbers are doubles, so integers stay exact only up to 2^53 in magnitude.
Value number(int64_t n) { return Value::number(static_cast<double>(n)); }

}  // namespace

Value orbix_match_record(const store::OrbixMatchRow& m) {
  Record r;
  r.add("id", Value::id(m.id)).add("X", Value::id(m.x)).add("O", Value::id(m.o));
  r.add("board", m.board).add("turn", number(m.turn));
  // An optional column is added only when it holds a value, so a client sees a missing field and
  // not a null.
  if (m.whose_turn) r.add("whoseTurn", Value::id(*m.whose_turn));
  r.add("created", Date{m.created});
  if (m.updated) r.add("updated", Date{*m.updated});
  if (m.last_turn) r.add("lastTurn", Date{*m.last_turn});
  if (m.winner) r.add("winner", Value::id(*m.winner));
  return r;
}

Value match_proposal_record(const store::MatchProposalRow& p) {
  Record r;
  r.add("created", Date{p.created}).add("from", Value::id(p.from)).add("game", number(p.game));
  r.add("id", Value::id(p.id)).add("to", Value::id(p.to)).add("status", p.status);
  if (p.updated) r.add("updated", Date{*p.updated});
  return r;
}

Value achievement_record(const store::AchievementRow& a) {
  Record r;
  if (a.description) r.add("description", *a.description);
  r.add("id", Value::id(a.id)).add("icon", a.icon).add("name", a.name).add("points", number(a.points));
  if (a.tier) r.add("tier", *a.tier);
  if (a.game) r.add("game", number(*a.game));
  r.add("created", Date{a.created});
  return r;
}

Value achievement_grant_record(const store::AchievementGrantRow& g) {
  Record r;
  r.add("achievement", Value::id(g.achievement)).add("user", Value::id(g.user)).add("granted", Date{g.granted});
  if (g.game) r.add("game", number(*g.game));
  return r;
}

Value leaderboard_record(const store::LeaderboardRow& l) {
  Record r;
  r.add("game", Value::id(l.game)).add("owner", Value::id(l.owner)).add("id", Value::id(l.id));
  if (l.title) r.add("title", *l.title);
  r.add("creator", Value::id(l.creator)).add("created", Date{l.created}).add("updated", Date{l.updated});
  r.add("columnNames", texts(l.column_names)).add("columnFormats", texts(l.column_formats));
  r.add("columnOrders", texts(l.column_orders)).add("public", l.is_public);
  return r;
}

Value score_record(const store::ScoreRow& s) {
  Record r;
  // The reports count is the constant 0 and is not read from the row.
  r.add("id", Value::id(s.id)).add("user", Value::id(s.user)).add("reports", number(0));
  r.add("columns", texts(s.columns)).add("leaderboard", Value::id(s.leaderboard)).add("game", number(s.game));
  r.add("created", Date{s.created}).add("updated", Date{s.updated});
  return r;
}

}  // namespace kova::routes
