#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "auth/rate_limiter.h"
#include "routes/context.h"

namespace kova::routes {

using RouteHandler = std::function<RouteReply(Context&, const RouteCall&)>;

struct Route {
  RouteHandler handler;
  bool needs_session = true;
  std::optional<auth::RateLimit> rate_limit;
};

// The implemented routes by name.
class RouteTable {
 public:
  // Serves a catalogue route; whether it needs a session and its rate limit come from the route
  // list the interface shares. A name the catalogue lacks stops the service as it starts.
  void add(std::string_view name, RouteHandler handler);
  const Route* find(std::string_view name) const {
    const auto found = routes_.find(name);
    return found == routes_.end() ? nullptr : &found->second;
  }

 private:
  std::map<std::string, Route, std::less<>> routes_;
};

// Each area adds its routes.
void add_auth_routes(RouteTable& table);
void add_user_routes(RouteTable& table);
void add_friend_routes(RouteTable& table);
void add_relationship_routes(RouteTable& table);
void add_chat_routes(RouteTable& table);
void add_chat_search_routes(RouteTable& table);
void add_suggestion_routes(RouteTable& table);
void add_group_routes(RouteTable& table);
void add_notification_routes(RouteTable& table);
void add_call_routes(RouteTable& table);
void add_analytics_routes(RouteTable& table);
void add_game_routes(RouteTable& table);
void add_shop_routes(RouteTable& table);
void add_post_routes(RouteTable& table);

}  // namespace kova::routes
