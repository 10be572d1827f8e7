#pragma once
// The destinations pages may reach through the HTTP plug-in. A pattern is a
// URL whose host may start with "*." (any subdomain) and whose path may end in
// "*" (any path below): "https://*.kova.gg/*".
#include <string>
#include <string_view>
#include <vector>

namespace kova::shell {

bool url_allowed(const std::vector<std::string>& patterns, std::string_view url);

}  // namespace kova::shell
