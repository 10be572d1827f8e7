/*
 * Keeps the times of the accepted requests per route and client, oldest first; a refused request
 * is not recorded and uses up nothing.
 */
#include "auth/rate_limiter.h"

namespace kova::auth {

bool RateLimiter::allow(const std::string& route, const std::string& client, const RateLimit& limit, int64_t now) {
  auto& times = seen_[{route, client}];
  while (!times.empty() && times.front() <= now - limit.period_ms) times.pop_front();
  if (static_cast<int64_t>(times.size()) >= limit.requests) return false;
  times.push_back(now);
  return true;
}

}  // namespace kova::auth
