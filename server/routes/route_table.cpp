/*
 * Registers handlers under the catalogue's rules.
 */
#include "routes/route_table.h"

#include <stdexcept>

#include "routes/route_list.h"

namespace kova::routes {

void RouteTable::add(std::string_view name, RouteHandler handler) {
  const auto* rules = find_route_rules(name);
  // Stream routes are refused too.
  if (!rules || rules->stream) throw std::logic_error("not a route of the catalogue: " + std::string(name));
  // emplace keeps the first handler if a name is added twice.
  routes_.emplace(std::string(name), Route{std::move(handler), rules->needs_session, rules->rate_limit});
}

}  // namespace kova::routes
