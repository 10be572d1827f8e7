/*
 * Stores follows, which have a direction, and friendships, which do not. A follow is a row from
 * follower to followee, so each list or count filters on one side and returns the other. A
 * friendship is one row per pair: a request inserts it with accepted empty, accepting fills in the
 * time, and declining or ending it can both be done by deleting the row by its id.
 */
#include "store/social.h"

namespace kova::store {

bool is_following(Database& db, int64_t follower, int64_t followee) {
  auto q = db.query("SELECT 1 FROM follows WHERE follower = ?1 AND followee = ?2");
  q.bind(1, follower).bind(2, followee);
  return q.step();
}

bool insert_follow(Database& db, int64_t follower, int64_t followee, int64_t now) {
  // A repeated follow is ignored rather than failing, and the first created time stays; changes()
  // is then 0.
  auto q = db.query("INSERT OR IGNORE INTO follows (follower, followee, created) VALUES (?1, ?2, ?3)");
  q.bind(1, follower).bind(2, followee).bind(3, now).run();
  return db.changes() == 1;
}

bool delete_follow(Database& db, int64_t follower, int64_t followee) {
  db.query("DELETE FROM follows WHERE follower = ?1 AND followee = ?2").bind(1, follower).bind(2, followee).run();
  return db.changes() == 1;
}

std::vector<int64_t> followees_of(Database& db, int64_t user) {
  auto q = db.query("SELECT followee FROM follows WHERE follower = ?1 ORDER BY created");
  q.bind(1, user);
  return q.integers();
}

std::vector<int64_t> followers_of(Database& db, int64_t user) {
  auto q = db.query("SELECT follower FROM follows WHERE followee = ?1 ORDER BY created");
  q.bind(1, user);
  return q.integers();
}

int64_t count_followers(Database& db, int64_t user) {
  auto q = db.query("SELECT count(*) FROM follows WHERE followee = ?1");
  // count(*) without grouping yields exactly one row, so the result of step needs no check.
  q.bind(1, user).step();
  return q.integer(0);
}

int64_t count_followees(Database& db, int64_t user) {
  auto q = db.query("SELECT count(*) FROM follows WHERE follower = ?1");
  q.bind(1, user).step();
  return q.integer(0);
}

std::optional<FriendshipRow> find_friendship(Database& db, int64_t a, int64_t b) {
  // Sorting the two ids finds the row whoever asked first: (9, 4) and (4, 9) both look for low 4
  // and high 9. Pending requests are found too, so callers must look at accepted.
  static const std::string sql = kFriendshipsTable.select("WHERE pair_low = min(?1, ?2) AND pair_high = max(?1, ?2)");
  auto q = db.query(sql.c_str());
  q.bind(1, a).bind(2, b);
  return kFriendshipsTable.read_first(q);
}

void insert_friend_request(Database& db, int64_t id, int64_t requester, int64_t addressee, int64_t now) {
  static const std::string sql = kFriendshipsTable.insert();
  auto q = db.query(sql.c_str());
  // The empty accepted is what marks the request as pending and keeps it out of friends_of.
  kFriendshipsTable.bind(q, FriendshipRow{id, requester, addressee, std::nullopt, now}).run();
}

void accept_friendship(Database& db, int64_t id, int64_t now) {
  db.query("UPDATE friendships SET accepted = ?2 WHERE id = ?1").bind(1, id).bind(2, now).run();
}

void delete_friendship(Database& db, int64_t id) { db.query("DELETE FROM friendships WHERE id = ?1").bind(1, id).run(); }

std::vector<int64_t> friends_of(Database& db, int64_t user) {
  // The CASE picks the other person of the pair. For user 4, a request from 9 to 4 gives 9 and one
  // from 4 to 7 gives 7. The longest-standing friendships come first.
  auto q = db.query(
      "SELECT CASE WHEN requester = ?1 THEN addressee ELSE requester END FROM friendships"
      " WHERE (requester = ?1 OR addressee = ?1) AND accepted IS NOT NULL ORDER BY accepted");
  q.bind(1, user);
  return q.integers();
}

}  // namespace kova::store
