#pragma once

#include <cstdint>
#include <string>

#include "store/database.h"

// Who has seen which post: a post's `views` counts each viewer once.
namespace kova::store {

// Notes the viewer ("user:<id>" or "address:<client address>") as having seen the post; true,
// and the post's count raised, only the first time.
bool record_post_view(Database& db, int64_t post, const std::string& viewer);

}  // namespace kova::store
