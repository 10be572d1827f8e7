#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/columns.h"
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
  std::optional<std::string> description;

  bool operator==(const GroupRow&) const = default;
};

// Slugs compare without regard to case through lower_slug; triggers keep the member count.
inline constexpr Table kGroupsTable{
    "groups",
    column<&GroupRow::id>("id"),
    column<&GroupRow::slug>("slug"),
    derived<&GroupRow::slug>("lower_slug", "lower(?)"),
    column<&GroupRow::name>("name"),
    column<&GroupRow::creator>("creator"),
    column<&GroupRow::owner>("owner"),
    column<&GroupRow::is_private>("private"),
    column<&GroupRow::icon>("icon"),
    column<&GroupRow::background>("background"),
    column<&GroupRow::created>("created"),
    column<&GroupRow::updated>("updated"),
    kept<&GroupRow::members>("member_count"),
    column<&GroupRow::description>("description"),
};

struct GroupMembershipRow {
  int64_t group = 0;
  int64_t user = 0;
  std::vector<std::string> permissions;
  int64_t created = 0;
  int64_t updated = 0;

  bool operator==(const GroupMembershipRow&) const = default;
};

inline constexpr Table kGroupMembershipsTable{
    "group_memberships",
    column<&GroupMembershipRow::group>("\"group\""),
    column<&GroupMembershipRow::user>("user"),
    column<&GroupMembershipRow::permissions, CommaTexts>("permissions"),
    column<&GroupMembershipRow::created>("created"),
    column<&GroupMembershipRow::updated>("updated"),
};

std::optional<GroupRow> find_group(Database& db, int64_t id);
// Slugs compare without regard to case.
std::optional<GroupRow> find_group_by_slug(Database& db, std::string_view slug);
// Known groups in the order asked for; unknown identifiers are left out.
std::vector<GroupRow> find_groups(Database& db, const std::vector<int64_t>& ids);

// The directory: groups whose name or slug contains the text (ASCII letters in
// either case), most members first, then oldest first. Private groups only
// when asked for.
struct GroupListing {
  std::string substring;
  bool with_private = false;
  int64_t skip = 0;
  int64_t limit = 100;
};
std::vector<GroupRow> list_groups(Database& db, const GroupListing& listing);
std::vector<GroupRow> groups_owned_by(Database& db, int64_t user);
std::vector<GroupRow> groups_created_by(Database& db, int64_t user);
int64_t count_groups_owned_by(Database& db, int64_t user);
// Changes name, privacy and description (empty removes it).
void update_group(Database& db, const GroupRow& group, int64_t now);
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
// False when the user was not a member.
bool delete_group_membership(Database& db, int64_t group, int64_t user);

// Requests to join a private group, waiting for its owner.
// False when the request already existed.
bool insert_join_request(Database& db, int64_t group, int64_t user, int64_t now);
// False when there was no such request.
bool delete_join_request(Database& db, int64_t group, int64_t user);
bool has_join_request(Database& db, int64_t group, int64_t user);
std::vector<int64_t> groups_requested_by(Database& db, int64_t user);

}  // namespace kova::store
