/*
 * Issues increasing ids from the clock and the last id issued, starting from the largest id the
 * constructor's query finds.
 */
#include "store/ids.h"

#include <algorithm>

namespace kova::store {
namespace {

constexpr int64_t kEpochMs = 1577836800000;  // 2020-01-01T00:00:00Z
constexpr int kCounterBits = 20;

}  // namespace

IdGenerator::IdGenerator(Database& db) {
  // coalesce turns an empty table's NULL into 0; SQLite's max with several arguments returns NULL
  // if any of them is NULL.
  auto q = db.query(
      "SELECT max(coalesce((SELECT max(id) FROM users), 0), coalesce((SELECT max(id) FROM friendships), 0),"
      " coalesce((SELECT max(id) FROM groups), 0), coalesce((SELECT max(id) FROM chats), 0),"
      " coalesce((SELECT max(id) FROM messages), 0), coalesce((SELECT max(id) FROM notifications), 0),"
      " coalesce((SELECT max(id) FROM analytics_events), 0))");
  q.step();
  last_ = q.integer(0);
}

int64_t IdGenerator::next(int64_t now_ms) {
  // A clock at or before the epoch counts as 1 ms, so the result stays positive; 5 ms after it
  // gives 5 << 20 = 5242880.
  const int64_t from_clock = std::max<int64_t>(now_ms - kEpochMs, 1) << kCounterBits;
  // A second call in the same millisecond, or after the clock steps back, gets last_ + 1. More
  // than 2^20 ids in one millisecond run on into the next one's range and stay distinct.
  last_ = std::max(last_ + 1, from_clock);
  return last_;
}

}  // namespace kova::store
