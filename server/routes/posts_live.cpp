#include "routes/posts_live.h"

#include <algorithm>

#include "routes/fields.h"
#include "routes/post_records.h"
#include "store/groups.h"
#include "store/social.h"

namespace kova::routes {
namespace {

// A page shows at most four hot pages of 125 posts.
constexpr size_t kMaxPostsFollowed = 500;

std::vector<int64_t> feed_audience(Context& ctx, const store::PostRow& post) {
  auto users = store::followers_of(ctx.db, post.author);
  users.push_back(post.author);
  if (post.group_id) {
    for (const auto member : store::group_member_ids(ctx.db, *post.group_id)) users.push_back(member);
  }
  std::sort(users.begin(), users.end());
  users.erase(std::unique(users.begin(), users.end()), users.end());
  return users;
}

}  // namespace

void add_post_streams(streams::StreamGate& gate) {
  gate.add_list_route("listenToPosts", {streams::Stream::post_updates, [](Context&, const codec::Value& request) {
                                          return std::variant<std::vector<int64_t>, std::string>(
                                              read_id_list(request, kMaxPostsFollowed));
                                        }});
}

void publish_post_change(Context& ctx, int64_t post) {
  const auto row = store::find_post(ctx.db, post);
  if (!row || !row->publish) return;
  ctx.hub.publish_topic(streams::Stream::post_updates, post, post_record(*row));
}

void publish_new_post(Context& ctx, const store::PostRow& post) {
  if (post.reply_to) {
    ctx.hub.publish_topic(streams::Stream::post_updates, *post.reply_to, post_record(post));
    publish_post_change(ctx, *post.reply_to);
  } else {
    ctx.hub.publish(streams::Stream::feed_posts, feed_audience(ctx, post), post_record(post));
  }
  if (post.echoing) publish_post_change(ctx, *post.echoing);
}

}  // namespace kova::routes
