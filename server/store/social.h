#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "store/columns.h"
#include "store/database.h"

// Follows and friendships between users.
namespace kova::store {

bool is_following(Database& db, int64_t follower, int64_t followee);
// False when the follow already existed.
bool insert_follow(Database& db, int64_t follower, int64_t followee, int64_t now);
// False when there was no such follow.
bool delete_follow(Database& db, int64_t follower, int64_t followee);
std::vector<int64_t> followees_of(Database& db, int64_t user);
std::vector<int64_t> followers_of(Database& db, int64_t user);
int64_t count_followers(Database& db, int64_t user);
int64_t count_followees(Database& db, int64_t user);

// One row per pair of users: pending while accepted is empty.
struct FriendshipRow {
  int64_t id = 0;
  int64_t requester = 0;
  int64_t addressee = 0;
  std::optional<int64_t> accepted;
  int64_t created = 0;

  bool operator==(const FriendshipRow&) const = default;
};

inline constexpr Table kFriendshipsTable{
    "friendships",
    column<&FriendshipRow::id>("id"),
    column<&FriendshipRow::requester>("requester"),
    column<&FriendshipRow::addressee>("addressee"),
    column<&FriendshipRow::accepted>("accepted"),
    column<&FriendshipRow::created>("created"),
};

std::optional<FriendshipRow> find_friendship(Database& db, int64_t a, int64_t b);
void insert_friend_request(Database& db, int64_t id, int64_t requester, int64_t addressee, int64_t now);
void accept_friendship(Database& db, int64_t id, int64_t now);
void delete_friendship(Database& db, int64_t id);
std::vector<int64_t> friends_of(Database& db, int64_t user);

}  // namespace kova::store
