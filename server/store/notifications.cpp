#include "store/notifications.h"

#include <nlohmann/json.hpp>

namespace kova::store {
namespace {

#define NOTIFICATION_COLUMNS "id, user, title, subtitle, body, icon, href, posted, read, points, quellum, type, data"

// The data as a JSON object of texts; none when empty.
std::optional<std::string> data_text(const std::map<std::string, std::string>& data) {
  if (data.empty()) return std::nullopt;
  return nlohmann::json(data).dump();
}

std::map<std::string, std::string> data_of(const std::optional<std::string>& text) {
  if (!text) return {};
  return nlohmann::json::parse(*text).get<std::map<std::string, std::string>>();
}

NotificationRow read_notification(const Query& q) {
  NotificationRow n{q.integer(0),       q.integer(1),          q.text(2),           q.optional_text(3),
                    q.text(4),          q.text(5),             q.optional_text(6),  q.integer(7),
                    q.optional_integer(8), q.optional_integer(9), q.optional_integer(10)};
  n.type = q.optional_text(11);
  n.data = data_of(q.optional_text(12));
  return n;
}

}  // namespace

void insert_notification(Database& db, const NotificationRow& n) {
  auto q = db.query("INSERT INTO notifications (" NOTIFICATION_COLUMNS
                    ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
  q.bind(1, n.id).bind(2, n.user).bind(3, n.title).bind(4, n.subtitle).bind(5, n.body).bind(6, n.icon);
  q.bind(7, n.href).bind(8, n.posted).bind(9, n.read).bind(10, n.points).bind(11, n.quellum);
  q.bind(12, n.type).bind(13, data_text(n.data)).run();
}

std::vector<NotificationRow> notifications_of(Database& db, int64_t user, int64_t limit, int64_t offset) {
  auto q = db.query("SELECT " NOTIFICATION_COLUMNS
                    " FROM notifications WHERE user = ?1 ORDER BY posted DESC, id DESC LIMIT ?2 OFFSET ?3");
  q.bind(1, user).bind(2, limit).bind(3, offset);
  return q.rows(read_notification);
}

NotificationCounts notification_counts(Database& db, int64_t user) {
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
  if (!ids) {
    db.query("UPDATE notifications SET read = ?2 WHERE user = ?1 AND read IS NULL").bind(1, user).bind(2, now).run();
    return;
  }
  for (int64_t id : *ids) {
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
