#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/columns.h"
#include "store/database.h"

// The games catalogue. Games and developers are numbered with plain numbers.
namespace kova::store {

struct DeveloperRow {
  int64_t id = 0;
  std::string name;
  std::string homepage;
  std::optional<std::string> thumbnail;
  int64_t created = 0;

  bool operator==(const DeveloperRow&) const = default;
};

inline constexpr Table kDevelopersTable{
    "developers",
    column<&DeveloperRow::id>("id"),
    column<&DeveloperRow::name>("name"),
    column<&DeveloperRow::homepage>("homepage"),
    column<&DeveloperRow::thumbnail>("thumbnail"),
    column<&DeveloperRow::created>("created"),
};

struct GameRow {
  int64_t id = 0;
  std::string slug;
  std::string title;
  int64_t developer = 0;
  std::optional<int64_t> publisher;
  std::optional<std::string> description;
  std::optional<std::string> homepage;
  std::optional<std::string> icon;
  std::optional<std::string> thumbnail;
  std::optional<std::string> background;
  std::string status = "ga";  // "ga", "wip", "maintenance", "ea" or "planned"
  bool nsfw = false;
  bool is_public = true;
  bool internal = false;  // one of the platform's own games
  int64_t created = 0;
  std::optional<int64_t> updated;

  bool operator==(const GameRow&) const = default;
};

// Descriptions in other languages are rows of game_texts.
inline constexpr Table kGamesTable{
    "games",
    column<&GameRow::id>("id"),
    column<&GameRow::slug>("slug"),
    column<&GameRow::title>("title"),
    column<&GameRow::developer>("developer"),
    column<&GameRow::publisher>("publisher"),
    translated<&GameRow::description>("description"),
    column<&GameRow::homepage>("homepage"),
    column<&GameRow::icon>("icon"),
    column<&GameRow::thumbnail>("thumbnail"),
    column<&GameRow::background>("background"),
    column<&GameRow::status>("status"),
    column<&GameRow::nsfw>("nsfw"),
    column<&GameRow::is_public>("public"),
    column<&GameRow::internal>("internal"),
    column<&GameRow::created>("created"),
    column<&GameRow::updated>("updated"),
};

void insert_developer(Database& db, const DeveloperRow& developer);
void insert_game(Database& db, const GameRow& game);
// Public games whose slug or title starts with the prefix (ASCII letters in
// either case), by title.
std::vector<GameRow> find_games_by_prefix(Database& db, std::string_view prefix, int64_t limit);
// Public games by number; with `internal_only`, only the platform's own. Descriptions are in
// `language` where the catalogue has them, else as stored (English).
std::vector<GameRow> list_games(Database& db, bool internal_only, std::string_view language);
void insert_game_text(Database& db, int64_t game, std::string_view language, std::string_view description);
std::optional<GameRow> find_game(Database& db, int64_t id);
std::vector<DeveloperRow> find_developers(Database& db, const std::vector<int64_t>& ids);
// The picture a game's card shows (a path of the platform's web address).
void set_game_thumbnail(Database& db, std::string_view slug, std::string_view thumbnail);

struct AchievementRow {
  int64_t id = 0;
  std::optional<int64_t> game;
  std::string key;  // how the service names it when granting
  std::string name;
  std::optional<std::string> description;
  std::string icon;
  int64_t points = 0;
  std::optional<std::string> tier;
  int64_t created = 0;

  bool operator==(const AchievementRow&) const = default;
};

// Names and descriptions in other languages are rows of achievement_texts.
inline constexpr Table kAchievementsTable{
    "achievements",
    column<&AchievementRow::id>("id"),
    column<&AchievementRow::game>("game"),
    column<&AchievementRow::key>("key"),
    translated<&AchievementRow::name>("name"),
    translated<&AchievementRow::description>("description"),
    column<&AchievementRow::icon>("icon"),
    column<&AchievementRow::points>("points"),
    column<&AchievementRow::tier>("tier"),
    column<&AchievementRow::created>("created"),
};

struct AchievementGrantRow {
  int64_t achievement = 0;
  int64_t user = 0;
  std::optional<int64_t> game;
  int64_t granted = 0;

  bool operator==(const AchievementGrantRow&) const = default;
};

inline constexpr Table kAchievementGrantsTable{
    "achievement_grants",
    column<&AchievementGrantRow::achievement>("achievement"),
    column<&AchievementGrantRow::user>("user"),
    column<&AchievementGrantRow::game>("game"),
    column<&AchievementGrantRow::granted>("granted"),
};

// Fewest points first; names and descriptions in `language` where the catalogue has them, else
// as stored (English).
std::vector<AchievementRow> list_achievements(Database& db, std::optional<int64_t> game, std::string_view language);
std::optional<AchievementRow> find_achievement_by_key(Database& db, std::string_view key);
// False when the user already holds the achievement.
bool insert_grant(Database& db, const AchievementGrantRow& grant);
std::vector<AchievementGrantRow> grants_of(Database& db, int64_t user, std::optional<int64_t> game);
void add_points(Database& db, int64_t user, int64_t points);

struct LeaderboardRow {
  int64_t id = 0;
  int64_t game = 0;
  int64_t owner = 0;
  int64_t creator = 0;
  std::optional<std::string> title;
  std::vector<std::string> column_names;
  std::vector<std::string> column_formats;
  std::vector<std::string> column_orders;
  bool is_public = true;
  int64_t created = 0;
  int64_t updated = 0;

  bool operator==(const LeaderboardRow&) const = default;
};

inline constexpr Table kLeaderboardsTable{
    "leaderboards",
    column<&LeaderboardRow::id>("id"),
    column<&LeaderboardRow::game>("game"),
    column<&LeaderboardRow::owner>("owner"),
    column<&LeaderboardRow::creator>("creator"),
    column<&LeaderboardRow::title>("title"),
    column<&LeaderboardRow::column_names, JsonTexts>("column_names"),
    column<&LeaderboardRow::column_formats, JsonTexts>("column_formats"),
    column<&LeaderboardRow::column_orders, JsonTexts>("column_orders"),
    column<&LeaderboardRow::is_public>("public"),
    column<&LeaderboardRow::created>("created"),
    column<&LeaderboardRow::updated>("updated"),
};

struct ScoreRow {
  int64_t id = 0;
  int64_t leaderboard = 0;
  int64_t game = 0;
  int64_t user = 0;
  std::vector<std::string> columns;
  int64_t created = 0;
  int64_t updated = 0;

  bool operator==(const ScoreRow&) const = default;
};

inline constexpr Table kScoresTable{
    "scores",
    column<&ScoreRow::id>("id"),
    column<&ScoreRow::leaderboard>("leaderboard"),
    column<&ScoreRow::game>("game"),
    column<&ScoreRow::user>("user"),
    column<&ScoreRow::columns, JsonTexts>("columns"),
    column<&ScoreRow::created>("created"),
    column<&ScoreRow::updated>("updated"),
};

std::optional<LeaderboardRow> find_leaderboard(Database& db, int64_t id);
std::optional<LeaderboardRow> leaderboard_of_game(Database& db, int64_t game);
void insert_score(Database& db, const ScoreRow& score);
// Scores of the board created in [from, to), oldest first.
std::vector<ScoreRow> scores_between(Database& db, int64_t leaderboard, int64_t from, int64_t to);

}  // namespace kova::store
