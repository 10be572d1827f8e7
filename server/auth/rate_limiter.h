#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace kova::auth {

struct RateLimit {
  int64_t requests;
  int64_t period_ms;
};

// Counts requests per route and client address in a sliding window.
class RateLimiter {
 public:
  // Records the request and tells whether it stays within the limit.
  bool allow(const std::string& route, const std::string& client, const RateLimit& limit, int64_t now);

 private:
  std::map<std::pair<std::string, std::string>, std::deque<int64_t>> seen_;
};

}  // namespace kova::auth
