#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
};

void insert_analytics_event(Database& db, const AnalyticsEventRow& event);

}  // namespace kova::store
