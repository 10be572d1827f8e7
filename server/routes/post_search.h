#pragma once

#include "routes/route_table.h"

// Finding posts: by the text a reader sees, and the hashtags in fashion.
namespace kova::routes {

void add_post_search_routes(RouteTable& table);

}  // namespace kova::routes
