/*
 * Looks up routes in the shared catalogue and derives their names and URL paths from it.
 */
#include "routes/route_names.h"

#include <algorithm>

#include "routes/route_list.h"

namespace kova::routes {

const RouteRules* find_route_rules(std::string_view name) {
  const auto& list = route_list();
  // Binary search, which depends on the list being in name order.
  const auto found = std::lower_bound(list.begin(), list.end(), name,
                                      [](const RouteRules& rules, std::string_view wanted) { return rules.name < wanted; });
  // lower_bound stops at the first name not less than the wanted one, so equality must still be
  // checked.
  return found != list.end() && found->name == name ? &*found : nullptr;
}

const std::vector<std::string_view>& all_route_names() {
  // Built once, on first use; the views point into the catalogue's names.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const auto& rules : route_list()) out.push_back(rules.name);
    return out;
  }();
  return names;
}

bool is_stream_route(std::string_view name) {
  const auto* rules = find_route_rules(name);
  return rules && rules->stream;
}

std::string route_path(std::string_view name) {
  std::string path = "/";
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') {
      path += '-';
      path += static_cast<char>(c - 'A' + 'a');
      continue;
    }
    path += c;
  }
  return path;
}

}  // namespace kova::routes
