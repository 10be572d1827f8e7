#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kova::routes {

// Every route of the platform's catalogue, implemented here or not.
const std::vector<std::string_view>& all_route_names();
bool is_stream_route(std::string_view name);
// "/" and the name with a "-" before each capital, all lower case: getCurrentUser is /get-current-user.
std::string route_path(std::string_view name);

}  // namespace kova::routes
