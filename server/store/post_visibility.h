#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/database.h"

// Who may see a post. The rule is written once, as an SQL condition on the table `posts`, so that
// lists filter where they are built (pages stay full, counts stay true) and a single post is asked
// the same question: published; outside any group, or in a public group, or the viewer is a member
// of its group, or the viewer is staff.
namespace kova::store {

struct PostViewer {
  std::optional<int64_t> user;  // none: someone without a session
  bool staff = false;
};

// The condition; a query using it binds the viewer with bind_viewer (parameters ?90 and ?91).
#define POST_VISIBLE_TO_VIEWER                                                                          \
  "(posts.publish IS NOT NULL AND (posts.group_id IS NULL OR ?91 = 1"                                  \
  " OR posts.group_id IN (SELECT id FROM groups WHERE private = 0)"                                   \
  " OR posts.group_id IN (SELECT \"group\" FROM group_memberships WHERE user = ?90)))"

void bind_viewer(Query& query, const PostViewer& viewer);
bool post_visible_to(Database& db, int64_t post, const PostViewer& viewer);
// What decides which posts the viewer sees beyond the public ones: "staff", or the private groups
// they belong to ("" for anyone who sees only public posts). Lists ranked once per scope share it.
std::string visibility_scope(Database& db, const PostViewer& viewer);

}  // namespace kova::store
