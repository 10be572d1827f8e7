/*
 * Writes one analytics event as a new row, with SQL built from its table declaration.
 */
#include "store/analytics.h"

namespace kova::store {

void insert_analytics_event(Database& db, const AnalyticsEventRow& event) {
  static const std::string sql = kAnalyticsEventsTable.insert();
  auto q = db.query(sql.c_str());
  kAnalyticsEventsTable.bind(q, event).run();
}

}  // namespace kova::store
