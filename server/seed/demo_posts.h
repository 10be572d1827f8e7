#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "routes/context.h"

namespace kova::seed {

// The demo community's posts: three dozen over the last weeks from all six users, some in Night Owls,
// a few threads of replies and likes among them.
void add_demo_posts(routes::Context& ctx, int64_t now, const std::map<std::string, int64_t>& users);

}  // namespace kova::seed
