#include "store/games.h"

#include <nlohmann/json.hpp>

#include "store/like.h"

namespace kova::store {
namespace {

#define GAME_COLUMNS \
  "id, slug, title, developer, publisher, description, homepage, icon, thumbnail, background, status, " \
  "nsfw, public, internal, created, updated"

GameRow read_game(const Query& q) {
  GameRow g;
  g.id = q.integer(0);
  g.slug = q.text(1);
  g.title = q.text(2);
  g.developer = q.integer(3);
  g.publisher = q.optional_integer(4);
  g.description = q.optional_text(5);
  g.homepage = q.optional_text(6);
  g.icon = q.optional_text(7);
  g.thumbnail = q.optional_text(8);
  g.background = q.optional_text(9);
  g.status = q.text(10);
  g.nsfw = q.integer(11) != 0;
  g.is_public = q.integer(12) != 0;
  g.internal = q.integer(13) != 0;
  g.created = q.integer(14);
  g.updated = q.optional_integer(15);
  return g;
}

// The description in the language bound to ?9 where the catalogue has it, else as stored.
#define TRANSLATED_GAME_COLUMNS                                                                          \
  "g.id, g.slug, g.title, g.developer, g.publisher, coalesce(t.description, g.description), g.homepage, " \
  "g.icon, g.thumbnail, g.background, g.status, g.nsfw, g.public, g.internal, g.created, g.updated"
#define GAME_TEXTS " LEFT JOIN game_texts t ON t.game = g.id AND t.language = ?9"

#define ACHIEVEMENT_COLUMNS "a.id, a.game, a.key, a.name, a.description, a.icon, a.points, a.tier, a.created"
// The name and description in the language bound to ?9 where the catalogue has them, else as stored.
#define TRANSLATED_ACHIEVEMENT_COLUMNS \
  "a.id, a.game, a.key, coalesce(t.name, a.name), coalesce(t.description, a.description), a.icon, a.points, a.tier, a.created"
#define ACHIEVEMENT_TEXTS " LEFT JOIN achievement_texts t ON t.achievement = a.id AND t.language = ?9"
#define LEADERBOARD_COLUMNS \
  "id, game, owner, creator, title, column_names, column_formats, column_orders, public, created, updated"

std::vector<std::string> text_list(const std::string& json) { return nlohmann::json::parse(json).get<std::vector<std::string>>(); }
std::string json_of(const std::vector<std::string>& texts) { return nlohmann::json(texts).dump(); }

AchievementRow read_achievement(const Query& q) {
  AchievementRow a;
  a.id = q.integer(0);
  a.game = q.optional_integer(1);
  a.key = q.text(2);
  a.name = q.text(3);
  a.description = q.optional_text(4);
  a.icon = q.text(5);
  a.points = q.integer(6);
  a.tier = q.optional_text(7);
  a.created = q.integer(8);
  return a;
}

LeaderboardRow read_leaderboard(const Query& q) {
  LeaderboardRow l;
  l.id = q.integer(0);
  l.game = q.integer(1);
  l.owner = q.integer(2);
  l.creator = q.integer(3);
  l.title = q.optional_text(4);
  l.column_names = text_list(q.text(5));
  l.column_formats = text_list(q.text(6));
  l.column_orders = text_list(q.text(7));
  l.is_public = q.integer(8) != 0;
  l.created = q.integer(9);
  l.updated = q.integer(10);
  return l;
}

ScoreRow read_score(const Query& q) {
  ScoreRow s;
  s.id = q.integer(0);
  s.leaderboard = q.integer(1);
  s.game = q.integer(2);
  s.user = q.integer(3);
  s.columns = text_list(q.text(4));
  s.created = q.integer(5);
  s.updated = q.integer(6);
  return s;
}

}  // namespace

void insert_developer(Database& db, const DeveloperRow& d) {
  auto q = db.query(
      "INSERT INTO developers (id, name, homepage, thumbnail, "
      "created) VALUES (?1, ?2, ?3, ?4, ?5)");
  q.bind(1, d.id).bind(2, d.name).bind(3, d.homepage).bind(4, d.thumbnail).bind(5, d.created).run();
}

void insert_game(Database& db, const GameRow& g) {
  auto q = db.query("INSERT INTO games (" GAME_COLUMNS
                    ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
                    "?12, ?13, ?14, ?15, ?16)");
  q.bind(1, g.id).bind(2, g.slug).bind(3, g.title).bind(4, g.developer).bind(5, g.publisher);
  q.bind(6, g.description).bind(7, g.homepage).bind(8, g.icon).bind(9, g.thumbnail).bind(10, g.background);
  q.bind(11, g.status).bind(12, g.nsfw).bind(13, g.is_public).bind(14, g.internal).bind(15, g.created);
  q.bind(16, g.updated).run();
}

std::vector<GameRow> find_games_by_prefix(Database& db, std::string_view prefix, int64_t limit) {
  auto q = db.query("SELECT " GAME_COLUMNS
                    " FROM games WHERE public != 0"
                    " AND (slug LIKE ?1 ESCAPE '\\' OR title LIKE ?1 ESCAPE "
                    "'\\') ORDER BY lower(title), id LIMIT ?2");
  q.bind(1, like_prefix(prefix)).bind(2, limit);
  return q.rows(read_game);
}

std::vector<GameRow> list_games(Database& db, bool internal_only, std::string_view language) {
  auto q = db.query("SELECT " TRANSLATED_GAME_COLUMNS " FROM games g" GAME_TEXTS
                    " WHERE g.public != 0 AND (?1 = 0 OR g.internal != 0) ORDER BY g.id");
  q.bind(1, internal_only).bind(9, language);
  return q.rows(read_game);
}

void insert_game_text(Database& db, int64_t game, std::string_view language, std::string_view description) {
  auto q = db.query("INSERT INTO game_texts (game, language, description) VALUES (?1, ?2, ?3)");
  q.bind(1, game).bind(2, language).bind(3, description).run();
}

std::optional<GameRow> find_game(Database& db, int64_t id) {
  auto q = db.query("SELECT " GAME_COLUMNS " FROM games WHERE id = ?1");
  q.bind(1, id);
  if (!q.step()) return std::nullopt;
  return read_game(q);
}

std::vector<DeveloperRow> find_developers(Database& db, const std::vector<int64_t>& ids) {
  std::vector<DeveloperRow> developers;
  for (int64_t id : ids) {
    auto q = db.query("SELECT id, name, homepage, thumbnail, created FROM developers WHERE id = ?1");
    q.bind(1, id);
    if (q.step()) developers.push_back({q.integer(0), q.text(1), q.text(2), q.optional_text(3), q.integer(4)});
  }
  return developers;
}

void set_game_thumbnail(Database& db, std::string_view slug, std::string_view thumbnail) {
  db.query("UPDATE games SET thumbnail = ?2 WHERE slug = ?1").bind(1, slug).bind(2, thumbnail).run();
}

std::vector<AchievementRow> list_achievements(Database& db, std::optional<int64_t> game, std::string_view language) {
  auto q = db.query("SELECT " TRANSLATED_ACHIEVEMENT_COLUMNS " FROM achievements a" ACHIEVEMENT_TEXTS
                    " WHERE ?1 IS NULL OR a.game = ?1 ORDER BY a.points, a.id");
  q.bind(1, game).bind(9, language);
  return q.rows(read_achievement);
}

std::optional<AchievementRow> find_achievement_by_key(Database& db, std::string_view key) {
  auto q = db.query("SELECT " ACHIEVEMENT_COLUMNS " FROM achievements a WHERE a.key = ?1");
  q.bind(1, key);
  if (!q.step()) return std::nullopt;
  return read_achievement(q);
}

bool insert_grant(Database& db, const AchievementGrantRow& g) {
  auto q = db.query("INSERT OR IGNORE INTO achievement_grants (achievement, user, game, granted) VALUES (?1, ?2, ?3, ?4)");
  q.bind(1, g.achievement).bind(2, g.user).bind(3, g.game).bind(4, g.granted).run();
  return db.changes() == 1;
}

std::vector<AchievementGrantRow> grants_of(Database& db, int64_t user, std::optional<int64_t> game) {
  auto q = db.query("SELECT achievement, user, game, granted FROM achievement_grants WHERE user = ?1 AND "
                    "(?2 IS NULL OR game = ?2) ORDER BY granted, achievement");
  q.bind(1, user).bind(2, game);
  return q.rows([](const Query& row) {
    return AchievementGrantRow{row.integer(0), row.integer(1), row.optional_integer(2), row.integer(3)};
  });
}

void add_points(Database& db, int64_t user, int64_t points) {
  db.query("UPDATE users SET points = points + ?2 WHERE id = ?1").bind(1, user).bind(2, points).run();
}

std::optional<LeaderboardRow> find_leaderboard(Database& db, int64_t id) {
  auto q = db.query("SELECT " LEADERBOARD_COLUMNS " FROM leaderboards WHERE id = ?1");
  q.bind(1, id);
  if (!q.step()) return std::nullopt;
  return read_leaderboard(q);
}

std::optional<LeaderboardRow> leaderboard_of_game(Database& db, int64_t game) {
  auto q = db.query("SELECT " LEADERBOARD_COLUMNS " FROM leaderboards WHERE game = ?1 ORDER BY id LIMIT 1");
  q.bind(1, game);
  if (!q.step()) return std::nullopt;
  return read_leaderboard(q);
}

void insert_score(Database& db, const ScoreRow& s) {
  auto q = db.query("INSERT INTO scores (id, leaderboard, game, user, columns, created, updated) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  q.bind(1, s.id).bind(2, s.leaderboard).bind(3, s.game).bind(4, s.user).bind(5, json_of(s.columns));
  q.bind(6, s.created).bind(7, s.updated).run();
}

std::vector<ScoreRow> scores_between(Database& db, int64_t leaderboard, int64_t from, int64_t to) {
  auto q = db.query("SELECT id, leaderboard, game, user, columns, created, updated FROM scores"
                    " WHERE leaderboard = ?1 AND created >= ?2 AND created < ?3 ORDER BY created, id");
  q.bind(1, leaderboard).bind(2, from).bind(3, to);
  return q.rows(read_score);
}

}  // namespace kova::store
