#include "store/users.h"

#include "store/like.h"

namespace kova::store {
namespace {

#define USER_COLUMNS                                                                                        \
  "id, email, username, slug, name, bio, chat_color, profile_picture, password_hash, bot, staff, points, " \
  "post_count, group_limit, dm_preference, joined, last_login, last_super, created, updated"

UserRow read_user(const Query& q) {
  UserRow u;
  u.id = q.integer(0);
  u.email = q.text(1);
  u.username = q.text(2);
  u.slug = q.text(3);
  u.name = q.optional_text(4);
  u.bio = q.optional_text(5);
  u.chat_color = q.optional_text(6);
  u.profile_picture = q.optional_text(7);
  u.password_hash = q.optional_text(8);
  u.bot = q.integer(9) != 0;
  u.staff = q.integer(10) != 0;
  u.points = q.integer(11);
  u.post_count = q.integer(12);
  u.group_limit = q.integer(13);
  u.dm_preference = q.text(14);
  u.joined = q.integer(15);
  u.last_login = q.integer(16);
  u.last_super = q.integer(17);
  u.created = q.integer(18);
  u.updated = q.optional_integer(19);
  return u;
}

std::optional<UserRow> first_user(Query q) {
  if (!q.step()) return std::nullopt;
  return read_user(q);
}

}  // namespace

std::optional<UserRow> find_user(Database& db, int64_t id) {
  return first_user(std::move(db.query("SELECT " USER_COLUMNS " FROM users WHERE id = ?1").bind(1, id)));
}

std::optional<UserRow> find_user_by_slug(Database& db, std::string_view slug) {
  return first_user(std::move(db.query("SELECT " USER_COLUMNS " FROM users WHERE slug = ?1").bind(1, slug)));
}

std::optional<UserRow> find_user_by_email(Database& db, std::string_view email) {
  return first_user(std::move(db.query("SELECT " USER_COLUMNS " FROM users WHERE email = ?1").bind(1, email)));
}

std::optional<UserRow> find_user_by_username(Database& db, std::string_view username) {
  return first_user(std::move(db.query("SELECT " USER_COLUMNS " FROM users WHERE username = ?1").bind(1, username)));
}

std::vector<UserRow> find_users(Database& db, const std::vector<int64_t>& ids) {
  std::vector<UserRow> out;
  for (int64_t id : ids) {
    if (auto user = find_user(db, id)) out.push_back(std::move(*user));
  }
  return out;
}

std::vector<UserRow> find_users_by_prefix(Database& db, std::string_view prefix, int64_t limit) {
  auto q = db.query("SELECT " USER_COLUMNS
                    " FROM users WHERE username LIKE ?1 ESCAPE '\\' ORDER BY lower(username) LIMIT ?2");
  q.bind(1, like_prefix(prefix)).bind(2, limit);
  return q.rows(read_user);
}

bool user_exists(Database& db, int64_t id) {
  auto q = db.query("SELECT 1 FROM users WHERE id = ?1");
  q.bind(1, id);
  return q.step();
}

void insert_user(Database& db, const UserRow& u) {
  auto q = db.query("INSERT INTO users (" USER_COLUMNS
                    ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, "
                    "?20)");
  q.bind(1, u.id).bind(2, u.email).bind(3, u.username).bind(4, u.slug).bind(5, u.name).bind(6, u.bio);
  q.bind(7, u.chat_color).bind(8, u.profile_picture).bind(9, u.password_hash).bind(10, u.bot).bind(11, u.staff);
  q.bind(12, u.points).bind(13, u.post_count).bind(14, u.group_limit).bind(15, u.dm_preference);
  q.bind(16, u.joined).bind(17, u.last_login).bind(18, u.last_super).bind(19, u.created).bind(20, u.updated);
  q.run();
}

void record_login(Database& db, int64_t id, int64_t now) {
  db.query("UPDATE users SET last_login = ?2 WHERE id = ?1").bind(1, id).bind(2, now).run();
}

void update_profile(Database& db, int64_t id, const std::optional<std::string>& name,
                    const std::optional<std::string>& bio, int64_t now) {
  auto q = db.query("UPDATE users SET name = ?2, bio = ?3, updated = ?4 WHERE id = ?1");
  q.bind(1, id).bind(2, name).bind(3, bio).bind(4, now).run();
}

namespace {

BadgeRow read_badge(const Query& q) {
  return BadgeRow{q.integer(0), q.text(1), q.text(2), q.optional_text(3), q.integer(4)};
}

}  // namespace

std::vector<BadgeRow> all_badges(Database& db) {
  return db.query("SELECT id, name, icon, description, created FROM badges ORDER BY id").rows(read_badge);
}

std::vector<BadgeRow> badges_of_user(Database& db, int64_t user) {
  auto q = db.query(
      "SELECT b.id, b.name, b.icon, b.description, b.created FROM badges b"
      " JOIN badge_grants g ON g.badge = b.id WHERE g.user = ?1 ORDER BY g.granted, b.id");
  q.bind(1, user);
  return q.rows(read_badge);
}

std::vector<BadgeGrantRow> badge_grants_of(Database& db, int64_t user) {
  auto q = db.query("SELECT badge, user, granted, favorite FROM badge_grants WHERE user = ?1 ORDER BY granted, badge");
  q.bind(1, user);
  return q.rows([](const Query& r) { return BadgeGrantRow{r.integer(0), r.integer(1), r.integer(2), r.integer(3) != 0}; });
}

std::vector<int64_t> favorite_badges_of(Database& db, int64_t user) {
  auto q = db.query("SELECT badge FROM badge_grants WHERE user = ?1 AND favorite != 0 ORDER BY favorite, badge");
  q.bind(1, user);
  return q.integers();
}

void set_favorite_badges(Database& db, int64_t user, const std::vector<int64_t>& badges) {
  db.query("UPDATE badge_grants SET favorite = 0 WHERE user = ?1").bind(1, user).run();
  int64_t position = 0;
  for (int64_t badge : badges) {
    auto q = db.query("UPDATE badge_grants SET favorite = ?3 WHERE user = ?1 AND badge = ?2");
    q.bind(1, user).bind(2, badge).bind(3, ++position).run();
  }
}

void insert_badge(Database& db, const BadgeRow& b) {
  auto q = db.query("INSERT INTO badges (id, name, icon, description, created) VALUES (?1, ?2, ?3, ?4, ?5)");
  q.bind(1, b.id).bind(2, b.name).bind(3, b.icon).bind(4, b.description).bind(5, b.created).run();
}

void insert_badge_grant(Database& db, const BadgeGrantRow& g) {
  auto q = db.query("INSERT INTO badge_grants (badge, user, granted, favorite) VALUES (?1, ?2, ?3, ?4)");
  q.bind(1, g.badge).bind(2, g.user).bind(3, g.granted).bind(4, g.favorite).run();
}

}  // namespace kova::store
