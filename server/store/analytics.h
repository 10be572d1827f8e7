/*
 * Declares the record of one analytics event and how its fields map to the columns of
 * analytics_events, from which the insert's SQL and its bound values are both made.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/columns.h"
#include "store/database.h"

namespace kova::store {

struct AnalyticsEventRow {
  int64_t id = 0;
  std::string action;
  std::optional<std::string> component;
  std::optional<std::string> url;
  std::optional<std::string> data;  // the event's free-form record, kept in the wire encoding
  std::optional<int64_t> user;
  std::optional<std::string> user_agent;
  std::optional<std::string> referrer;
  int64_t created = 0;

  bool operator==(const AnalyticsEventRow&) const = default;
};

// The data column goes through Blob, so it is bound as bytes rather than text; optional fields
// left empty are stored as NULL.
inline constexpr Table kAnalyticsEventsTable{
    "analytics_events",
    column<&AnalyticsEventRow::id>("id"),
    column<&AnalyticsEventRow::action>("action"),
    column<&AnalyticsEventRow::component>("component"),
    column<&AnalyticsEventRow::url>("url"),
    column<&AnalyticsEventRow::data, Blob>("data"),
    column<&AnalyticsEventRow::user>("user"),
    column<&AnalyticsEventRow::user_agent>("user_agent"),
    column<&AnalyticsEventRow::referrer>("referrer"),
    column<&AnalyticsEventRow::created>("created"),
};

void insert_analytics_event(Database& db, const AnalyticsEventRow& event);

}  // namespace kova::store
