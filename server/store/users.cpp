/*
 * Looks up and changes users, and keeps the badges granted to them. Whole records pass through the
 * Table descriptions, which supply the column lists and the binding, while small changes are
 * written as plain UPDATE statements. A badge reaches a user through a row in badge_grants, and
 * that row's favorite column does two jobs: 0 means not a favourite, and a higher number is its
 * place in the user's list.
 */
#include "store/users.h"

#include "store/like.h"

namespace kova::store {

std::optional<UserRow> find_user(Database& db, int64_t id) {
  static const std::string sql = kUsersTable.select("WHERE id = ?1");
  return kUsersTable.read_first(db.query(sql.c_str()).bind(1, id));
}

std::optional<UserRow> find_user_by_slug(Database& db, std::string_view slug) {
  static const std::string sql = kUsersTable.select("WHERE slug = ?1");
  return kUsersTable.read_first(db.query(sql.c_str()).bind(1, slug));
}

std::optional<UserRow> find_user_by_email(Database& db, std::string_view email) {
  static const std::string sql = kUsersTable.select("WHERE email = ?1");
  return kUsersTable.read_first(db.query(sql.c_str()).bind(1, email));
}

std::optional<UserRow> find_user_by_username(Database& db, std::string_view username) {
  // The plain comparison folds no case itself; ignoring case rests on the collation of the
  // username column.
  static const std::string sql = kUsersTable.select("WHERE username = ?1");
  return kUsersTable.read_first(db.query(sql.c_str()).bind(1, username));
}

std::vector<UserRow> find_users(Database& db, const std::vector<int64_t>& ids) {
  std::vector<UserRow> out;
  for (int64_t id : ids) {
    // One lookup per id keeps the requested order, which a single IN query would not promise. An
    // id given twice yields its user twice.
    if (auto user = find_user(db, id)) out.push_back(std::move(*user));
  }
  return out;
}

std::vector<UserRow> find_users_by_prefix(Database& db, std::string_view prefix, int64_t limit) {
  // The doubled backslash is a single one in the SQL and has to be the escape character
  // like_prefix uses, so that a % or _ in a name can be matched literally. lower() makes the order
  // ignore case.
  static const std::string sql =
      kUsersTable.select("WHERE username LIKE ?1 ESCAPE '\\' ORDER BY lower(username) LIMIT ?2");
  auto q = db.query(sql.c_str());
  q.bind(1, like_prefix(prefix)).bind(2, limit);
  return kUsersTable.read_all(q);
}

bool user_exists(Database& db, int64_t id) {
  auto q = db.query("SELECT 1 FROM users WHERE id = ?1");
  q.bind(1, id);
  return q.step();
}

void insert_user(Database& db, const UserRow& user) {
  static const std::string sql = kUsersTable.insert();
  auto q = db.query(sql.c_str());
  kUsersTable.bind(q, user).run();
}

void record_login(Database& db, int64_t id, int64_t now) {
  db.query("UPDATE users SET last_login = ?2 WHERE id = ?1").bind(1, id).bind(2, now).run();
}

void update_profile(Database& db, int64_t id, const std::optional<std::string>& name,
                    const std::optional<std::string>& bio, int64_t now) {
  // Both fields are overwritten each time, so a caller changing only the name must pass the
  // current bio along with it.
  auto q = db.query("UPDATE users SET name = ?2, bio = ?3, updated = ?4 WHERE id = ?1");
  q.bind(1, id).bind(2, name).bind(3, bio).bind(4, now).run();
}

std::vector<BadgeRow> all_badges(Database& db) {
  static const std::string sql = kBadgesTable.select("ORDER BY id");
  auto q = db.query(sql.c_str());
  return kBadgesTable.read_all(q);
}

std::vector<BadgeRow> badges_of_user(Database& db, int64_t user) {
  // Starts from the grants, so only held badges appear, oldest grant first; the badge id decides
  // between badges granted at the same time.
  static const std::string sql = "SELECT " + kBadgesTable.list("b") +
                                 " FROM badges b JOIN badge_grants g ON g.badge = b.id WHERE g.user = ?1"
                                 " ORDER BY g.granted, b.id";
  auto q = db.query(sql.c_str());
  q.bind(1, user);
  return kBadgesTable.read_all(q);
}

std::vector<BadgeGrantRow> badge_grants_of(Database& db, int64_t user) {
  static const std::string sql = kBadgeGrantsTable.select("WHERE user = ?1 ORDER BY granted, badge");
  auto q = db.query(sql.c_str());
  q.bind(1, user);
  return kBadgeGrantsTable.read_all(q);
}

std::vector<int64_t> favorite_badges_of(Database& db, int64_t user) {
  // Sorting by favorite gives the order chosen in set_favorite_badges; the badge id settles equal
  // places.
  auto q = db.query("SELECT badge FROM badge_grants WHERE user = ?1 AND favorite != 0 ORDER BY favorite, badge");
  q.bind(1, user);
  return q.integers();
}

void set_favorite_badges(Database& db, int64_t user, const std::vector<int64_t>& badges) {
  // Clearing every place first removes badges missing from the new list; an empty list thus leaves
  // no favourites.
  db.query("UPDATE badge_grants SET favorite = 0 WHERE user = ?1").bind(1, user).run();
  int64_t position = 0;
  for (int64_t badge : badges) {
    auto q = db.query("UPDATE badge_grants SET favorite = ?3 WHERE user = ?1 AND badge = ?2");
    // Places start at 1 because 0 means not a favourite. The list {7, 9} gives badge 7 place 1 and
    // badge 9 place 2. A badge the user lacks matches no row but still uses up a number, which
    // leaves a gap without disturbing the order.
    q.bind(1, user).bind(2, badge).bind(3, ++position).run();
  }
}

void insert_badge(Database& db, const BadgeRow& badge) {
  static const std::string sql = kBadgesTable.insert();
  auto q = db.query(sql.c_str());
  kBadgesTable.bind(q, badge).run();
}

void insert_badge_grant(Database& db, const BadgeGrantRow& grant) {
  static const std::string sql = kBadgeGrantsTable.insert();
  auto q = db.query(sql.c_str());
  kBadgeGrantsTable.bind(q, grant).run();
}

}  // namespace kova::store
