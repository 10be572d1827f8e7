/*
 * Stores and reads the games catalogue, achievements and their grants, leaderboards and scores.
 * Statements built from a table description are kept in function-local statics, because
 * Database::query caches by pointer and the text must stay at one address. Rows are then bound and
 * read through that same description, so column order is set in one place. Nothing here opens a
 * transaction; a caller that needs several writes to land together wraps them in one.
 */
#include "store/games.h"

#include "store/like.h"

namespace kova::store {
namespace {

// Games with their descriptions in the language bound to ?9 where the catalogue has them.
std::string select_games_in_language(std::string_view rest) {
  // The language test sits in ON, not WHERE, so a game without a text in that language keeps its
  // row. The number 9 leaves the low parameters to the caller's fragment, which must refer to
  // games as g. If ?9 is left unbound it is NULL and no text joins.
  return "SELECT " + kGamesTable.list("g", "t") +
         " FROM games g LEFT JOIN game_texts t ON t.game = g.id AND t.language = ?9 " + std::string(rest);
}

// Achievements with their names and descriptions in the language bound to ?9 where the catalogue
// has them.
std::string select_achievements_in_language(std::string_view rest) {
  // Works as select_games_in_language does, with a as the name the fragment must use for
  // achievements.
  return "SELECT " + kAchievementsTable.list("a", "t") +
         " FROM achievements a LEFT JOIN achievement_texts t ON t.achievement = a.id AND t.language = ?9 " +
         std::string(rest);
}

}  // namespace

void insert_developer(Database& db, const DeveloperRow& developer) {
  static const std::string sql = kDevelopersTable.insert();
  auto q = db.query(sql.c_str());
  kDevelopersTable.bind(q, developer).run();
}

void insert_game(Database& db, const GameRow& game) {
  static const std::string sql = kGamesTable.insert();
  auto q = db.query(sql.c_str());
  kGamesTable.bind(q, game).run();
}

std::vector<GameRow> find_games_by_prefix(Database& db, std::string_view prefix, int64_t limit) {
  // The doubled backslash is a single one in SQL; it makes a following % or _ in the pattern
  // literal. One pattern serves both columns, and the id settles equal titles so that the limit
  // cuts at a fixed place. A negative limit means no limit in SQLite.
  static const std::string sql = kGamesTable.select(
      "WHERE public != 0 AND (slug LIKE ?1 ESCAPE '\\' OR title LIKE ?1 ESCAPE '\\') ORDER BY lower(title), id LIMIT ?2");
  auto q = db.query(sql.c_str());
  q.bind(1, like_prefix(prefix)).bind(2, limit);
  return kGamesTable.read_all(q);
}

std::vector<GameRow> list_games(Database& db, bool internal_only, std::string_view language) {
  // With internal_only false, ?1 is 0 and the first test passes for each public game; with true it
  // is 1 and g.internal decides.
  static const std::string sql =
      select_games_in_language("WHERE g.public != 0 AND (?1 = 0 OR g.internal != 0) ORDER BY g.id");
  auto q = db.query(sql.c_str());
  q.bind(1, internal_only).bind(9, language);
  return kGamesTable.read_all(q);
}

void insert_game_text(Database& db, int64_t game, std::string_view language, std::string_view description) {
  auto q = db.query("INSERT INTO game_texts (game, language, description) VALUES (?1, ?2, ?3)");
  q.bind(1, game).bind(2, language).bind(3, description).run();
}

// Unlike the listings, this also returns games that are not public, so callers showing the result
// must check is_public themselves. The description is the stored one, not a translation.
std::optional<GameRow> find_game(Database& db, int64_t id) {
  static const std::string sql = kGamesTable.select("WHERE id = ?1");
  return kGamesTable.read_first(db.query(sql.c_str()).bind(1, id));
}

std::vector<DeveloperRow> find_developers(Database& db, const std::vector<int64_t>& ids) {
  static const std::string sql = kDevelopersTable.select("WHERE id = ?1");
  std::vector<DeveloperRow> developers;
  // The result follows the order of ids, skips unknown ones and repeats duplicates: {3, 9, 3}
  // without a developer 9 gives 3, 3. Its positions therefore need not match those of ids.
  for (int64_t id : ids) {
    // The temporary Query ends with the condition, which resets the statement; SQLite would refuse
    // to bind the next id to one still in progress.
    if (auto developer = kDevelopersTable.read_first(db.query(sql.c_str()).bind(1, id))) {
      developers.push_back(std::move(*developer));
    }
  }
  return developers;
}

void set_game_thumbnail(Database& db, std::string_view slug, std::string_view thumbnail) {
  // An unknown slug matches no row and passes silently. The updated column is left as it was.
  db.query("UPDATE games SET thumbnail = ?2 WHERE slug = ?1").bind(1, slug).bind(2, thumbnail).run();
}

std::vector<AchievementRow> list_achievements(Database& db, std::optional<int64_t> game, std::string_view language) {
  // Without a game, ?1 is NULL and all achievements pass. With game 5, those tied to no game drop
  // out, since NULL = 5 is not true.
  static const std::string sql = select_achievements_in_language("WHERE ?1 IS NULL OR a.game = ?1 ORDER BY a.points, a.id");
  auto q = db.query(sql.c_str());
  q.bind(1, game).bind(9, language);
  return kAchievementsTable.read_all(q);
}

std::optional<AchievementRow> find_achievement_by_key(Database& db, std::string_view key) {
  static const std::string sql = kAchievementsTable.select("WHERE key = ?1");
  return kAchievementsTable.read_first(db.query(sql.c_str()).bind(1, key));
}

bool insert_grant(Database& db, const AchievementGrantRow& grant) {
  // A repeated grant is skipped and keeps its first granted time, and changes() is then 0. Other
  // failures, such as a broken foreign key, still throw.
  static const std::string sql = kAchievementGrantsTable.insert({}, " ON CONFLICT DO NOTHING");
  auto q = db.query(sql.c_str());
  kAchievementGrantsTable.bind(q, grant).run();
  return db.changes() == 1;
}

std::vector<AchievementGrantRow> grants_of(Database& db, int64_t user, std::optional<int64_t> game) {
  static const std::string sql =
      kAchievementGrantsTable.select("WHERE user = ?1 AND (?2 IS NULL OR game = ?2) ORDER BY granted, achievement");
  auto q = db.query(sql.c_str());
  q.bind(1, user).bind(2, game);
  return kAchievementGrantsTable.read_all(q);
}

void add_points(Database& db, int64_t user, int64_t points) {
  // The sum is relative, so calling twice adds twice. The result of insert_grant is what tells a
  // new grant from a repeated one.
  db.query("UPDATE users SET points = points + ?2 WHERE id = ?1").bind(1, user).bind(2, points).run();
}

std::optional<LeaderboardRow> find_leaderboard(Database& db, int64_t id) {
  static const std::string sql = kLeaderboardsTable.select("WHERE id = ?1");
  return kLeaderboardsTable.read_first(db.query(sql.c_str()).bind(1, id));
}

std::optional<LeaderboardRow> leaderboard_of_game(Database& db, int64_t game) {
  // If a game has several boards, the lowest id wins: of 4 and 9, board 4.
  static const std::string sql = kLeaderboardsTable.select("WHERE game = ?1 ORDER BY id LIMIT 1");
  return kLeaderboardsTable.read_first(db.query(sql.c_str()).bind(1, game));
}

void insert_score(Database& db, const ScoreRow& score) {
  static const std::string sql = kScoresTable.insert();
  auto q = db.query(sql.c_str());
  kScoresTable.bind(q, score).run();
}

std::vector<ScoreRow> scores_between(Database& db, int64_t leaderboard, int64_t from, int64_t to) {
  // The end is exclusive so that adjoining ranges never share a score: one created at 200 falls in
  // [200, 300), not in [100, 200).
  static const std::string sql =
      kScoresTable.select("WHERE leaderboard = ?1 AND created >= ?2 AND created < ?3 ORDER BY created, id");
  auto q = db.query(sql.c_str());
  q.bind(1, leaderboard).bind(2, from).bind(3, to);
  return kScoresTable.read_all(q);
}

}  // namespace kova::store
