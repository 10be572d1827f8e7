#include "store/analytics.h"

namespace kova::store {

void insert_analytics_event(Database& db, const AnalyticsEventRow& e) {
  auto q = db.query(
      "INSERT INTO analytics_events (id, action, component, url, data, user, user_agent, referrer, created)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  q.bind(1, e.id).bind(2, e.action).bind(3, e.component).bind(4, e.url).bind(6, e.user).bind(7, e.user_agent);
  q.bind(8, e.referrer).bind(9, e.created);
  if (e.data) q.bind_blob(5, *e.data);
  q.run();
}

}  // namespace kova::store
