#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "routes/context.h"

namespace kova::seed {

// The demo shop: cosmetics, game items and boosters for sale, the demo users' currency (nova has
// plenty, pixel almost none), and a few things nova already owns and wears.
void add_demo_shop(routes::Context& ctx, int64_t now, const std::map<std::string, int64_t>& users);

}  // namespace kova::seed
