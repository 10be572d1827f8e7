#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "store/columns.h"
#include "store/database.h"

namespace kova::store {

struct NotificationRow {
  int64_t id = 0;
  int64_t user = 0;
  std::string title;
  std::optional<std::string> subtitle;
  std::string body;
  std::string icon;
  std::optional<std::string> href;
  int64_t posted = 0;
  std::optional<int64_t> read;
  std::optional<int64_t> points;
  std::optional<int64_t> quellum;
  // What happened ("friendRequest" …) and the texts its words are made of ({"name": "ember"}), so
  // the interface can word it in the reader's language; title and body stay the English wording.
  std::optional<std::string> type = std::nullopt;
  std::map<std::string, std::string> data = {};

  bool operator==(const NotificationRow&) const = default;
};

inline constexpr Table kNotificationsTable{
    "notifications",
    column<&NotificationRow::id>("id"),
    column<&NotificationRow::user>("user"),
    column<&NotificationRow::title>("title"),
    column<&NotificationRow::subtitle>("subtitle"),
    column<&NotificationRow::body>("body"),
    column<&NotificationRow::icon>("icon"),
    column<&NotificationRow::href>("href"),
    column<&NotificationRow::posted>("posted"),
    column<&NotificationRow::read>("read"),
    column<&NotificationRow::points>("points"),
    column<&NotificationRow::quellum>("quellum"),
    column<&NotificationRow::type>("type"),
    column<&NotificationRow::data, JsonTextMap>("data"),
};

struct NotificationCounts {
  int64_t unread = 0;
  int64_t unclaimed = 0;
  int64_t unclaimed_quellum = 0;
};

void insert_notification(Database& db, const NotificationRow& notification);
// Newest first.
std::vector<NotificationRow> notifications_of(Database& db, int64_t user, int64_t limit, int64_t offset);
NotificationCounts notification_counts(Database& db, int64_t user);
// Only the user's own notifications are touched; other identifiers are ignored.
void mark_notifications_read(Database& db, int64_t user, const std::optional<std::vector<int64_t>>& ids, int64_t now);
void delete_notifications(Database& db, int64_t user, const std::optional<std::vector<int64_t>>& ids);

}  // namespace kova::store
