#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/columns.h"
#include "store/database.h"

namespace kova::store {

struct UserRow {
  int64_t id = 0;
  std::string email;
  std::string username;
  std::string slug;
  std::optional<std::string> name;
  std::optional<std::string> bio;
  std::optional<std::string> chat_color;
  std::optional<std::string> profile_picture;
  std::optional<std::string> password_hash;
  bool bot = false;
  bool staff = false;
  int64_t points = 0;
  int64_t post_count = 0;
  int64_t group_limit = 5;
  std::string dm_preference = "open";
  int64_t joined = 0;
  int64_t last_login = 0;
  int64_t last_super = 0;
  int64_t created = 0;
  std::optional<int64_t> updated;

  bool operator==(const UserRow&) const = default;
};

inline constexpr Table kUsersTable{
    "users",
    column<&UserRow::id>("id"),
    column<&UserRow::email>("email"),
    column<&UserRow::username>("username"),
    column<&UserRow::slug>("slug"),
    column<&UserRow::name>("name"),
    column<&UserRow::bio>("bio"),
    column<&UserRow::chat_color>("chat_color"),
    column<&UserRow::profile_picture>("profile_picture"),
    column<&UserRow::password_hash>("password_hash"),
    column<&UserRow::bot>("bot"),
    column<&UserRow::staff>("staff"),
    column<&UserRow::points>("points"),
    column<&UserRow::post_count>("post_count"),
    column<&UserRow::group_limit>("group_limit"),
    column<&UserRow::dm_preference>("dm_preference"),
    column<&UserRow::joined>("joined"),
    column<&UserRow::last_login>("last_login"),
    column<&UserRow::last_super>("last_super"),
    column<&UserRow::created>("created"),
    column<&UserRow::updated>("updated"),
};

std::optional<UserRow> find_user(Database& db, int64_t id);
std::optional<UserRow> find_user_by_slug(Database& db, std::string_view slug);
std::optional<UserRow> find_user_by_email(Database& db, std::string_view email);
// User names compare without regard to case.
std::optional<UserRow> find_user_by_username(Database& db, std::string_view username);
// Known users in the order asked for; unknown identifiers are left out.
std::vector<UserRow> find_users(Database& db, const std::vector<int64_t>& ids);
std::vector<UserRow> find_users_by_prefix(Database& db, std::string_view prefix, int64_t limit);
bool user_exists(Database& db, int64_t id);

void insert_user(Database& db, const UserRow& user);
void record_login(Database& db, int64_t id, int64_t now);
// Sets the display name and the bio (absent removes them).
void update_profile(Database& db, int64_t id, const std::optional<std::string>& name,
                    const std::optional<std::string>& bio, int64_t now);

// Badges, and the badges each user was given (some of them shown as favourites).
struct BadgeRow {
  int64_t id = 0;
  std::string name;
  std::string icon;
  std::optional<std::string> description;
  int64_t created = 0;

  bool operator==(const BadgeRow&) const = default;
};

inline constexpr Table kBadgesTable{
    "badges",
    column<&BadgeRow::id>("id"),
    column<&BadgeRow::name>("name"),
    column<&BadgeRow::icon>("icon"),
    column<&BadgeRow::description>("description"),
    column<&BadgeRow::created>("created"),
};

struct BadgeGrantRow {
  int64_t badge = 0;
  int64_t user = 0;
  int64_t granted = 0;
  bool favorite = false;

  bool operator==(const BadgeGrantRow&) const = default;
};

// A favourite's place among the user's favourites is kept in the same column (see
// set_favorite_badges); the record only tells whether it is one.
inline constexpr Table kBadgeGrantsTable{
    "badge_grants",
    column<&BadgeGrantRow::badge>("badge"),
    column<&BadgeGrantRow::user>("user"),
    column<&BadgeGrantRow::granted>("granted"),
    column<&BadgeGrantRow::favorite>("favorite"),
};

std::vector<BadgeRow> all_badges(Database& db);
std::vector<BadgeRow> badges_of_user(Database& db, int64_t user);
std::vector<BadgeGrantRow> badge_grants_of(Database& db, int64_t user);
std::vector<int64_t> favorite_badges_of(Database& db, int64_t user);
// Only badges the user holds become favourites; the rest are ignored.
void set_favorite_badges(Database& db, int64_t user, const std::vector<int64_t>& badges);
void insert_badge(Database& db, const BadgeRow& badge);
void insert_badge_grant(Database& db, const BadgeGrantRow& grant);

}  // namespace kova::store
