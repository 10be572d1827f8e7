#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "routes/context.h"
#include "store/posts.h"

namespace kova::seed {

// The group Night Owls of the demo.
int64_t night_owls(routes::Context& ctx);
// A post of the author's published at `at` (not stored yet).
store::PostRow published(routes::Context& ctx, int64_t author, int64_t at, const char* body);

// The demo community's posts: three dozen over the last weeks from all six users, some in Night Owls,
// a few threads of replies and likes among them.
void add_demo_posts(routes::Context& ctx, int64_t now, const std::map<std::string, int64_t>& users);

}  // namespace kova::seed
