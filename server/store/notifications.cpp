/*
 * Stores users' notifications and reads them back as pages and counts. The insert and the page are
 * generated from kNotificationsTable, while counting, marking and deleting are written by hand.
 * Those that take ids also match on the user, so an id belonging to someone else changes nothing.
 */
#include "store/notifications.h"

namespace kova::store {

void insert_notification(Database& db, const NotificationRow& notification) {
  static const std::string sql = kNotificationsTable.insert();
  auto q = db.query(sql.c_str());
  kNotificationsTable.bind(q, notification).run();
}

std::vector<NotificationRow> notifications_of(Database& db, int64_t user, int64_t limit, int64_t offset) {
  // The id settles the order of notifications posted at the same moment, so pages cut by offset
  // don't shuffle them.
  static const std::string sql =
      kNotificationsTable.select("WHERE user = ?1 ORDER BY posted DESC, id DESC LIMIT ?2 OFFSET ?3");
  auto q = db.query(sql.c_str());
  q.bind(1, user).bind(2, limit).bind(3, offset);
  return kNotificationsTable.read_all(q);
}

NotificationCounts notification_counts(Database& db, int64_t user) {
  // An aggregate without GROUP BY gives one row even for a user with no notifications, so the
  // single step below has zeros to read.
  auto q = db.query(
      "SELECT count(*) FILTER (WHERE read IS NULL),"
      " count(*) FILTER (WHERE read IS NULL AND coalesce(points, 0) > 0),"
      " count(*) FILTER (WHERE read IS NULL AND coalesce(quellum, 0) > 0) FROM notifications WHERE user = ?1");
  q.bind(1, user);
  q.step();
  return NotificationCounts{q.integer(0), q.integer(1), q.integer(2)};
}

void mark_notifications_read(Database& db, int64_t user, const std::optional<std::vector<int64_t>>& ids,
                             int64_t now) {
  // No list means every unread notification; an empty list means none, since the loop then runs
  // zero times.
  if (!ids) {
    db.query("UPDATE notifications SET read = ?2 WHERE user = ?1 AND read IS NULL").bind(1, user).bind(2, now).run();
    return;
  }
  for (int64_t id : *ids) {
    // The test on read keeps the time of the first reading when an id is marked again.
    auto q = db.query("UPDATE notifications SET read = ?3 WHERE id = ?1 AND user = ?2 AND read IS NULL");
    q.bind(1, id).bind(2, user).bind(3, now).run();
  }
}

void delete_notifications(Database& db, int64_t user, const std::optional<std::vector<int64_t>>& ids) {
  if (!ids) {
    db.query("DELETE FROM notifications WHERE user = ?1").bind(1, user).run();
    return;
  }
  for (int64_t id : *ids) db.query("DELETE FROM notifications WHERE id = ?1 AND user = ?2").bind(1, id).bind(2, user).run();
}

}  // namespace kova::store
