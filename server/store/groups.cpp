/*
 * Stores and reads groups, their memberships and the requests to join them. Group reads share one
 * SELECT prefix, to which each function adds its own conditions and order, while memberships go
 * through their own table description. Functions that return bool take the answer from the row
 * count of the write just made, or from whether a row was found. Accepting a request takes two
 * separate calls, one deleting it and one inserting the membership, so a caller wanting both or
 * neither needs a Transaction.
 */
#include "store/groups.h"

#include "store/like.h"

namespace kova::store {
namespace {

// Every read of a group names it g.
std::string select_groups(std::string_view rest) {
  // The alias keeps columns apart when a fragment joins another table: group_memberships has a
  // created column too.
  return "SELECT " + kGroupsTable.list("g") + " FROM groups g " + std::string(rest);
}

}  // namespace

std::optional<GroupRow> find_group(Database& db, int64_t id) {
  static const std::string sql = select_groups("WHERE g.id = ?1");
  return kGroupsTable.read_first(db.query(sql.c_str()).bind(1, id));
}

std::optional<GroupRow> find_group_by_slug(Database& db, std::string_view slug) {
  // lower_slug is filled by the same SQL function on insert, so both sides fold alike: "MyClub"
  // finds "myclub". SQLite's built-in lower() changes ASCII letters only.
  static const std::string sql = select_groups("WHERE g.lower_slug = lower(?1)");
  return kGroupsTable.read_first(db.query(sql.c_str()).bind(1, slug));
}

std::vector<GroupRow> find_groups(Database& db, const std::vector<int64_t>& ids) {
  std::vector<GroupRow> out;
  for (int64_t id : ids) {
    // A repeated identifier yields its group again, at the cost of one lookup for each entry.
    if (auto group = find_group(db, id)) out.push_back(std::move(*group));
  }
  return out;
}

std::vector<GroupRow> list_groups(Database& db, const GroupListing& listing) {
  // ?1 is the raw text, used only to test whether there is anything to search for; ?2 is the
  // pattern. ?3 is bound as 0 or 1, and 1 lets private groups through. The id breaks ties in
  // member count, so pages of unchanged data do not overlap: skip 100 with limit 50 gives groups
  // 101 to 150.
  static const std::string sql = select_groups(
      "WHERE (?1 = '' OR g.name LIKE ?2 ESCAPE '\\' OR g.lower_slug LIKE ?2 ESCAPE '\\') AND (?3 OR g.private = 0)"
      " ORDER BY g.member_count DESC, g.id LIMIT ?4 OFFSET ?5");
  auto q = db.query(sql.c_str());
  // The outer % signs are added after escaping, so they remain wildcards.
  q.bind(1, listing.substring).bind(2, "%" + like_escaped(listing.substring) + "%").bind(3, listing.with_private);
  q.bind(4, listing.limit).bind(5, listing.skip);
  return kGroupsTable.read_all(q);
}

std::vector<GroupRow> groups_owned_by(Database& db, int64_t user) {
  static const std::string sql = select_groups("WHERE g.owner = ?1 ORDER BY g.id");
  auto q = db.query(sql.c_str());
  q.bind(1, user);
  return kGroupsTable.read_all(q);
}

std::vector<GroupRow> groups_created_by(Database& db, int64_t user) {
  static const std::string sql = select_groups("WHERE g.creator = ?1 ORDER BY g.id");
  auto q = db.query(sql.c_str());
  q.bind(1, user);
  return kGroupsTable.read_all(q);
}

int64_t count_groups_owned_by(Database& db, int64_t user) {
  auto q = db.query("SELECT count(*) FROM groups WHERE owner = ?1");
  q.bind(1, user);
  // count(*) yields exactly one row even when nothing matches, so the result of step() needs no
  // test, but the step must precede the read.
  q.step();
  return q.integer(0);
}

void update_group(Database& db, const GroupRow& g, int64_t now) {
  // All three fields are overwritten from g, so pass a row that was read first and then changed.
  // The time comes from now, not g.updated, and an unknown id changes nothing.
  auto q = db.query("UPDATE groups SET name = ?2, private = ?3, description = ?4, updated = ?5 WHERE id = ?1");
  q.bind(1, g.id).bind(2, g.name).bind(3, g.is_private).bind(4, g.description).bind(5, now).run();
}

std::vector<GroupRow> groups_of_user(Database& db, int64_t user) {
  // Ordered by when the user joined, not by when the group was created. The quotes are needed
  // because group is an SQL keyword.
  static const std::string sql =
      select_groups("JOIN group_memberships m ON m.\"group\" = g.id WHERE m.user = ?1 ORDER BY m.created, g.id");
  auto q = db.query(sql.c_str());
  q.bind(1, user);
  return kGroupsTable.read_all(q);
}

std::optional<GroupMembershipRow> find_group_membership(Database& db, int64_t group, int64_t user) {
  static const std::string sql = kGroupMembershipsTable.select("WHERE \"group\" = ?1 AND user = ?2");
  auto q = db.query(sql.c_str());
  q.bind(1, group).bind(2, user);
  return kGroupMembershipsTable.read_first(q);
}

std::vector<GroupMembershipRow> memberships_of_user(Database& db, int64_t user) {
  static const std::string sql = kGroupMembershipsTable.select("WHERE user = ?1 ORDER BY created");
  auto q = db.query(sql.c_str());
  q.bind(1, user);
  return kGroupMembershipsTable.read_all(q);
}

std::vector<int64_t> group_member_ids(Database& db, int64_t group) {
  // No order is requested, so callers must not rely on one; group_memberships gives a sorted list.
  auto q = db.query("SELECT user FROM group_memberships WHERE \"group\" = ?1");
  q.bind(1, group);
  return q.integers();
}

std::vector<GroupMembershipRow> group_memberships(Database& db, int64_t group, int64_t limit, int64_t offset) {
  static const std::string sql =
      kGroupMembershipsTable.select("WHERE \"group\" = ?1 ORDER BY created, user LIMIT ?2 OFFSET ?3");
  auto q = db.query(sql.c_str());
  q.bind(1, group).bind(2, limit).bind(3, offset);
  return kGroupMembershipsTable.read_all(q);
}

std::vector<GroupRow> find_groups_by_prefix(Database& db, std::string_view prefix, std::optional<int64_t> viewer,
                                            int64_t limit) {
  // EXISTS tests membership without joining, so public groups stay in for people who are not
  // members. Without a viewer ?2 is NULL, v.user = NULL is never true, and only public groups
  // remain.
  static const std::string sql = select_groups(
      "WHERE (g.lower_slug LIKE ?1 ESCAPE '\\' OR g.name LIKE ?1 ESCAPE '\\')"
      " AND (g.private = 0 OR EXISTS (SELECT 1 FROM group_memberships v WHERE v.\"group\" = g.id AND v.user = ?2))"
      " ORDER BY lower(g.name), g.id LIMIT ?3");
  auto q = db.query(sql.c_str());
  q.bind(1, like_prefix(prefix)).bind(2, viewer).bind(3, limit);
  return kGroupsTable.read_all(q);
}

void insert_group(Database& db, const GroupRow& group) {
  // The owner gets no membership from this call; insert_group_membership adds it.
  static const std::string sql = kGroupsTable.insert();
  auto q = db.query(sql.c_str());
  kGroupsTable.bind(q, group).run();
}

void insert_group_membership(Database& db, const GroupMembershipRow& membership) {
  static const std::string sql = kGroupMembershipsTable.insert();
  auto q = db.query(sql.c_str());
  kGroupMembershipsTable.bind(q, membership).run();
}

bool delete_group_membership(Database& db, int64_t group, int64_t user) {
  db.query("DELETE FROM group_memberships WHERE \"group\" = ?1 AND user = ?2").bind(1, group).bind(2, user).run();
  // changes() leaves out rows changed by triggers, so the upkeep of the member count does not
  // disturb this test.
  return db.changes() == 1;
}

bool insert_join_request(Database& db, int64_t group, int64_t user, int64_t now) {
  // A repeated request is ignored and keeps its original time, so asking again does not alter its
  // place in groups_requested_by.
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
  // The row's existence is the answer. Stopping before the end is fine, as the Query's destructor
  // resets the statement.
  return q.step();
}

std::vector<int64_t> groups_requested_by(Database& db, int64_t user) {
  auto q = db.query("SELECT \"group\" FROM group_join_requests WHERE user = ?1 ORDER BY created");
  q.bind(1, user);
  return q.integers();
}

}  // namespace kova::store
