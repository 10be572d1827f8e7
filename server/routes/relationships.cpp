// The caller's relationships with several users at once, for the names the interface shows
// beside posts: one call for the authors on screen instead of one per author.
#include <optional>

#include "routes/fields.h"
#include "routes/records.h"
#include "routes/route_table.h"
#include "store/social.h"
#include "store/users.h"

namespace kova::routes {
namespace {

constexpr size_t kMaxUsersPerCall = 200;

codec::Record relationship(Context& ctx, int64_t me, int64_t other) {
  return codec::Record()
      .add("user", codec::Value::id(other))
      .add("friendship", friendship_status(me, store::find_friendship(ctx.db, me, other)))
      .add("following", store::is_following(ctx.db, me, other))
      .add("followsYou", store::is_following(ctx.db, other, me));
}

// A list of user ids in; for each user that exists, in the order asked, {user, friendship,
// following, followsYou}: the friendship as getFriendshipStatus words it, whether the caller
// follows them, and whether they follow the caller.
RouteReply get_follow_vectors(Context& ctx, const RouteCall& call) {
  const auto me = call.user();
  codec::List relationships;
  for (const auto other : read_id_list(call.request, kMaxUsersPerCall)) {
    if (store::user_exists(ctx.db, other)) relationships.push_back(relationship(ctx, me, other));
  }
  return {std::move(relationships), {}};
}

}  // namespace

void add_relationship_routes(RouteTable& table) {
  table.add("getFollowVectors", get_follow_vectors);
}

}  // namespace kova::routes
