#include "store/games.h"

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

}  // namespace kova::store
