/*
 * Applies the shared visibility condition to a single post and derives the key under which viewers
 * with equal access share ranked lists.
 */
#include "store/post_visibility.h"

namespace kova::store {

// The high numbers leave the low ones free for each query's own parameters; a viewer without a
// user binds no member.
void bind_viewer(Query& query, const PostViewer& viewer) { query.bind(90, viewer.user).bind(91, viewer.staff); }

bool post_visible_to(Database& db, int64_t post, const PostViewer& viewer) {
  auto q = db.query("SELECT 1 FROM posts WHERE id = ?1 AND " POST_VISIBLE_TO_VIEWER);
  q.bind(1, post);
  bind_viewer(q, viewer);
  return q.step();
}

std::string visibility_scope(Database& db, const PostViewer& viewer) {
  if (viewer.staff) return "staff";
  if (!viewer.user) return "";
  // Sorted ids give equal memberships equal text, such as "3,8"; without rows group_concat yields
  // NULL, hence the fallback.
  auto q = db.query(
      "SELECT group_concat(id) FROM (SELECT g.id FROM groups g JOIN group_memberships m ON m.\"group\" = g.id"
      " WHERE m.user = ?1 AND g.private = 1 ORDER BY g.id)");
  q.bind(1, *viewer.user);
  q.step();
  return q.optional_text(0).value_or("");
}

}  // namespace kova::store
