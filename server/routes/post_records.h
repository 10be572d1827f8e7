#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "codec/value.h"
#include "routes/context.h"
#include "store/post_visibility.h"
#include "store/posts.h"

// Posts as the records the clients read, and the bundle a page of posts comes
// with: its authors, the caller's reactions and the follows the page needs.
namespace kova::routes {

codec::Value post_record(const store::PostRow& post);
codec::Value reaction_record(const store::ReactionRow& reaction);

class PostBundle {
 public:
  PostBundle(Context& ctx, store::PostViewer viewer) : ctx_(ctx), viewer_(std::move(viewer)) {}

  // Adds a post once; later additions of the same post are ignored.
  void add(const store::PostRow& post);
  const std::vector<int64_t>& post_ids() const { return post_ids_; }

  // Fills `posts`, `users` and `files`; with `with_reactions` also `reactions` (the viewer's) and
  // `followers` (listed authors who follow the viewer) and `followees` (listed authors the viewer
  // follows); `badges` is always present.
  codec::Record finish(bool with_reactions) const;

 private:
  Context& ctx_;
  store::PostViewer viewer_;
  std::vector<store::PostRow> posts_;
  std::vector<int64_t> post_ids_;
  std::vector<int64_t> authors_;
};

}  // namespace kova::routes
