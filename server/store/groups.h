#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"

namespace kova::store {

struct GroupRow {
  int64_t id = 0;
  std::string slug;
  std::string name;
  int64_t creator = 0;
  int64_t owner = 0;
  bool is_private = false;
  std::optional<std::string> icon;
  std::optional<std::string> background;
  int64_t created = 0;
  std::optional<int64_t> updated;
  int64_t members = 0;
};

struct GroupMembershipRow {
  int64_t group = 0;
  int64_t user = 0;
  std::vector<std::string> permissions;
  int64_t created = 0;
  int64_t updated = 0;
};

std::optional<GroupRow> find_group(Database& db, int64_t id);
std::vector<GroupRow> groups_of_user(Database& db, int64_t user);
std::optional<GroupMembershipRow> find_group_membership(Database& db, int64_t group, int64_t user);
std::vector<GroupMembershipRow> memberships_of_user(Database& db, int64_t user);
std::vector<int64_t> group_member_ids(Database& db, int64_t group);
// A group's memberships, oldest first.
std::vector<GroupMembershipRow> group_memberships(Database& db, int64_t group, int64_t limit, int64_t offset);
// Groups whose slug or name starts with the prefix (ASCII letters in either
// case): public ones, and private ones the viewer belongs to. By name.
std::vector<GroupRow> find_groups_by_prefix(Database& db, std::string_view prefix, std::optional<int64_t> viewer,
                                            int64_t limit);

void insert_group(Database& db, const GroupRow& group);
void insert_group_membership(Database& db, const GroupMembershipRow& membership);

}  // namespace kova::store
