#include "store/groups.h"

#include <sstream>

#include "store/like.h"

namespace kova::store {
namespace {

#define GROUP_COLUMNS                                                                                  \
  "g.id, g.slug, g.name, g.creator, g.owner, g.private, g.icon, g.background, g.created, g.updated," \
  " g.member_count, g.description"

GroupRow read_group(const Query& q) {
  return GroupRow{q.integer(0), q.text(1),    q.text(2),           q.integer(3), q.integer(4), q.integer(5) != 0,
                  q.optional_text(6), q.optional_text(7), q.integer(8), q.optional_integer(9), q.integer(10),
                  q.optional_text(11)};
}

// Permissions are kept as one comma-separated text of known names.
std::vector<std::string> split_permissions(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

std::string join_permissions(const std::vector<std::string>& permissions) {
  std::string out;
  for (const auto& p : permissions) out += (out.empty() ? "" : ",") + p;
  return out;
}

GroupMembershipRow read_membership(const Query& q) {
  return GroupMembershipRow{q.integer(0), q.integer(1), split_permissions(q.text(2)), q.integer(3), q.integer(4)};
}

}  // namespace

std::optional<GroupRow> find_group(Database& db, int64_t id) {
  auto q = db.query("SELECT " GROUP_COLUMNS " FROM groups g WHERE g.id = ?1");
  q.bind(1, id);
  if (!q.step()) return std::nullopt;
  return read_group(q);
}

std::optional<GroupRow> find_group_by_slug(Database& db, std::string_view slug) {
  auto q = db.query("SELECT " GROUP_COLUMNS " FROM groups g WHERE g.lower_slug = lower(?1)");
  q.bind(1, slug);
  if (!q.step()) return std::nullopt;
  return read_group(q);
}

std::vector<GroupRow> find_groups(Database& db, const std::vector<int64_t>& ids) {
  std::vector<GroupRow> out;
  for (int64_t id : ids) {
    if (auto group = find_group(db, id)) out.push_back(std::move(*group));
  }
  return out;
}

std::vector<GroupRow> list_groups(Database& db, const GroupListing& listing) {
  auto q = db.query("SELECT " GROUP_COLUMNS " FROM groups g"
                    " WHERE (?1 = '' OR g.name LIKE ?2 ESCAPE '\\' OR g.lower_slug LIKE ?2 ESCAPE '\\')"
                    " AND (?3 OR g.private = 0)"
                    " ORDER BY g.member_count DESC, g.id LIMIT ?4 OFFSET ?5");
  q.bind(1, listing.substring).bind(2, "%" + like_escaped(listing.substring) + "%").bind(3, listing.with_private);
  q.bind(4, listing.limit).bind(5, listing.skip);
  return q.rows(read_group);
}

std::vector<GroupRow> groups_owned_by(Database& db, int64_t user) {
  auto q = db.query("SELECT " GROUP_COLUMNS " FROM groups g WHERE g.owner = ?1 ORDER BY g.id");
  q.bind(1, user);
  return q.rows(read_group);
}

std::vector<GroupRow> groups_created_by(Database& db, int64_t user) {
  auto q = db.query("SELECT " GROUP_COLUMNS " FROM groups g WHERE g.creator = ?1 ORDER BY g.id");
  q.bind(1, user);
  return q.rows(read_group);
}

int64_t count_groups_owned_by(Database& db, int64_t user) {
  auto q = db.query("SELECT count(*) FROM groups WHERE owner = ?1");
  q.bind(1, user);
  q.step();
  return q.integer(0);
}

void update_group(Database& db, const GroupRow& g, int64_t now) {
  auto q = db.query("UPDATE groups SET name = ?2, private = ?3, description = ?4, updated = ?5 WHERE id = ?1");
  q.bind(1, g.id).bind(2, g.name).bind(3, g.is_private).bind(4, g.description).bind(5, now).run();
}

std::vector<GroupRow> groups_of_user(Database& db, int64_t user) {
  auto q = db.query("SELECT " GROUP_COLUMNS
                    " FROM groups g JOIN group_memberships m ON m.\"group\" = g.id WHERE m.user = ?1"
                    " ORDER BY m.created, g.id");
  q.bind(1, user);
  return q.rows(read_group);
}

std::optional<GroupMembershipRow> find_group_membership(Database& db, int64_t group, int64_t user) {
  auto q = db.query(
      "SELECT \"group\", user, permissions, created, updated FROM group_memberships WHERE \"group\" = ?1 AND user = ?2");
  q.bind(1, group).bind(2, user);
  if (!q.step()) return std::nullopt;
  return read_membership(q);
}

std::vector<GroupMembershipRow> memberships_of_user(Database& db, int64_t user) {
  auto q = db.query(
      "SELECT \"group\", user, permissions, created, updated FROM group_memberships WHERE user = ?1 ORDER BY created");
  q.bind(1, user);
  return q.rows(read_membership);
}

std::vector<int64_t> group_member_ids(Database& db, int64_t group) {
  auto q = db.query("SELECT user FROM group_memberships WHERE \"group\" = ?1");
  q.bind(1, group);
  return q.integers();
}

std::vector<GroupMembershipRow> group_memberships(Database& db, int64_t group, int64_t limit, int64_t offset) {
  auto q = db.query(
      "SELECT \"group\", user, permissions, created, updated FROM group_memberships WHERE \"group\" = ?1"
      " ORDER BY created, user LIMIT ?2 OFFSET ?3");
  q.bind(1, group).bind(2, limit).bind(3, offset);
  return q.rows(read_membership);
}

std::vector<GroupRow> find_groups_by_prefix(Database& db, std::string_view prefix, std::optional<int64_t> viewer,
                                            int64_t limit) {
  auto q = db.query("SELECT " GROUP_COLUMNS " FROM groups g"
                    " WHERE (g.lower_slug LIKE ?1 ESCAPE '\\' OR g.name LIKE ?1 ESCAPE '\\')"
                    " AND (g.private = 0 OR EXISTS (SELECT 1 FROM group_memberships v"
                    " WHERE v.\"group\" = g.id AND v.user = ?2))"
                    " ORDER BY lower(g.name), g.id LIMIT ?3");
  q.bind(1, like_prefix(prefix)).bind(2, viewer).bind(3, limit);
  return q.rows(read_group);
}

void insert_group(Database& db, const GroupRow& g) {
  auto q = db.query(
      "INSERT INTO groups (id, slug, lower_slug, name, creator, owner, private, icon, background, created, updated,"
      " description) VALUES (?1, ?2, lower(?2), ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
  q.bind(1, g.id).bind(2, g.slug).bind(3, g.name).bind(4, g.creator).bind(5, g.owner).bind(6, g.is_private);
  q.bind(7, g.icon).bind(8, g.background).bind(9, g.created).bind(10, g.updated).bind(11, g.description).run();
}

void insert_group_membership(Database& db, const GroupMembershipRow& m) {
  auto q = db.query(
      "INSERT INTO group_memberships (\"group\", user, permissions, created, updated) VALUES (?1, ?2, ?3, ?4, ?5)");
  q.bind(1, m.group).bind(2, m.user).bind(3, join_permissions(m.permissions)).bind(4, m.created).bind(5, m.updated);
  q.run();
}

bool delete_group_membership(Database& db, int64_t group, int64_t user) {
  db.query("DELETE FROM group_memberships WHERE \"group\" = ?1 AND user = ?2").bind(1, group).bind(2, user).run();
  return db.changes() == 1;
}

bool insert_join_request(Database& db, int64_t group, int64_t user, int64_t now) {
  auto q = db.query("INSERT OR IGNORE INTO group_join_requests (\"group\", user, created) VALUES (?1, ?2, ?3)");
  q.bind(1, group).bind(2, user).bind(3, now).run();
  return db.changes() == 1;
}

bool delete_join_request(Database& db, int64_t group, int64_t user) {
  db.query("DELETE FROM group_join_requests WHERE \"group\" = ?1 AND user = ?2").bind(1, group).bind(2, user).run();
  return db.changes() == 1;
}

bool has_join_request(Database& db, int64_t group, int64_t user) {
  auto q = db.query("SELECT 1 FROM group_join_requests WHERE \"group\" = ?1 AND user = ?2");
  q.bind(1, group).bind(2, user);
  return q.step();
}

std::vector<int64_t> groups_requested_by(Database& db, int64_t user) {
  auto q = db.query("SELECT \"group\" FROM group_join_requests WHERE user = ?1 ORDER BY created");
  q.bind(1, user);
  return q.integers();
}

}  // namespace kova::store
