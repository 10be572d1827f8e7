#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"

// The games catalogue. Games and developers are numbered with plain numbers.
namespace kova::store {

struct DeveloperRow {
  int64_t id = 0;
  std::string name;
  std::string homepage;
  std::optional<std::string> thumbnail;
  int64_t created = 0;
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
};

void insert_developer(Database& db, const DeveloperRow& developer);
void insert_game(Database& db, const GameRow& game);
// Public games whose slug or title starts with the prefix (ASCII letters in
// either case), by title.
std::vector<GameRow> find_games_by_prefix(Database& db, std::string_view prefix, int64_t limit);

}  // namespace kova::store
