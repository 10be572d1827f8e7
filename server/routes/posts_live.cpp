/*
 * Turns changes to posts into stream messages and decides who may hear them. A stream names the
 * post ids it wants, and the ones its user may not see are dropped. When something is published,
 * visibility is tested again for that post, per listening user. Changes and replies go out by
 * topic, keyed by post id, while a post that replies to nothing goes to a computed list of users.
 */
#include "routes/posts_live.h"

#include <algorithm>

#include "routes/fields.h"
#include "routes/post_access.h"
#include "routes/post_records.h"
#include "store/groups.h"
#include "store/social.h"

namespace kova::routes {
namespace {

// A page shows at most four hot pages of 125 posts.
constexpr size_t kMaxPostsFollowed = 500;

bool may_see(Context& ctx, int64_t post, std::optional<int64_t> user) {
  return store::post_visible_to(ctx.db, post, post_viewer(ctx, user));
}

// The listeners' users (0: not signed in) who may hear about the post.
std::function<bool(int64_t)> hearers_of(Context& ctx, int64_t post) {
  // A post visible without an account needs one check here instead of one per listener.
  if (may_see(ctx, post, std::nullopt)) return [](int64_t) { return true; };
  // Holds ctx by reference, so the returned function must not outlive the context.
  return [&ctx, post](int64_t user) { return user != 0 && may_see(ctx, post, user); };
}

std::vector<int64_t> feed_audience(Context& ctx, const store::PostRow& post) {
  auto users = store::followers_of(ctx.db, post.author);
  users.push_back(post.author);
  if (post.group_id) {
    for (const auto member : store::group_member_ids(ctx.db, *post.group_id)) users.push_back(member);
  }
  // unique removes neighbouring duplicates only, hence the sort: a follower who is also a group
  // member hears the post once.
  std::sort(users.begin(), users.end());
  users.erase(std::unique(users.begin(), users.end()), users.end());
  const auto hears = hearers_of(ctx, post.id);
  std::erase_if(users, [&](int64_t user) { return !hears(user); });
  return users;
}

// The posts of the request the user may see; the others are never heard of.
std::vector<int64_t> followed_posts(Context& ctx, const codec::Value& request, std::optional<int64_t> user) {
  auto ids = read_id_list(request, kMaxPostsFollowed);
  const auto viewer = post_viewer(ctx, user);
  std::erase_if(ids, [&](int64_t post) { return !store::post_visible_to(ctx.db, post, viewer); });
  return ids;
}

}  // namespace

void add_post_streams(streams::StreamGate& gate) {
  gate.add_list_route("listenToPosts",
                      {streams::Stream::post_updates,
                       [](Context& ctx, const codec::Value& request, std::optional<int64_t> user) {
                         return std::variant<std::vector<int64_t>, std::string>(followed_posts(ctx, request, user));
                       }});
}

void publish_post_change(Context& ctx, int64_t post) {
  const auto row = store::find_post(ctx.db, post);
  // A post that is gone or not published is passed over silently.
  if (!row || !row->publish) return;
  ctx.hub.publish_topic(streams::Stream::post_updates, post, post_record(*row), hearers_of(ctx, post));
}

void publish_new_post(Context& ctx, const store::PostRow& post) {
  if (post.reply_to) {
    // The topic is the parent's, but the visibility tested is the reply's own.
    ctx.hub.publish_topic(streams::Stream::post_updates, *post.reply_to, post_record(post), hearers_of(ctx, post.id));
    publish_post_change(ctx, *post.reply_to);
  } else {
    ctx.hub.publish(streams::Stream::feed_posts, feed_audience(ctx, post), post_record(post));
  }
  // Applies to replies as well: the echoed post's listeners get its record again.
  if (post.echoing) publish_post_change(ctx, *post.echoing);
}

}  // namespace kova::routes
