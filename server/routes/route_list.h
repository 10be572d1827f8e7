#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "auth/rate_limiter.h"

// Every route of the platform's catalogue with the rules the interface's route table shares
// (ui/service/routeRules.json, turned into code when the build is configured).
namespace kova::routes {

struct RouteRules {
  std::string_view name;
  bool needs_session = true;
  bool stream = false;
  std::optional<auth::RateLimit> rate_limit;
};

// In name order.
const std::vector<RouteRules>& route_list();
// The rules of a catalogue route, or none for a name the catalogue lacks.
const RouteRules* find_route_rules(std::string_view name);

}  // namespace kova::routes
