#pragma once

#include <cstdint>
#include <optional>

#include "routes/context.h"
#include "store/post_visibility.h"
#include "store/posts.h"

// The caller as a viewer of posts, and single posts looked up through the visibility rule: a post
// the caller may not see is answered like one that does not exist.
namespace kova::routes {

store::PostViewer post_viewer(Context& ctx, std::optional<int64_t> user);
// The post when the viewer may see it; 404 otherwise (a draft, someone else's group, no such post).
store::PostRow visible_post(Context& ctx, const store::PostViewer& viewer, int64_t id);

}  // namespace kova::routes
