/*
 * Resolves a caller's id into a viewer with its staff flag, then gates a post lookup on that
 * viewer.
 */
#include "routes/post_access.h"

#include "routes/route_error.h"
#include "store/users.h"

namespace kova::routes {

store::PostViewer post_viewer(Context& ctx, std::optional<int64_t> user) {
  if (!user) return {};
  const auto row = store::find_user(ctx.db, *user);
  // An id without a user row gives a viewer without staff rights.
  return {user, row && row->staff};
}

store::PostRow visible_post(Context& ctx, const store::PostViewer& viewer, int64_t id) {
  if (!store::post_visible_to(ctx.db, id, viewer)) fail(404);
  auto post = store::find_post(ctx.db, id);
  if (!post) fail(404);
  return std::move(*post);
}

}  // namespace kova::routes
