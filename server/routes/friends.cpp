// Friendship: a request from one user, accepted, declined or withdrawn, and
// ended by either friend.
#include "routes/fields.h"
#include "routes/notify.h"
#include "routes/records.h"
#include "routes/route_error.h"
#include "routes/route_table.h"
#include "store/social.h"
#include "store/users.h"

namespace kova::routes {
namespace {

// Limits the work of one call, since get_friendship_statuses makes a separate friendship lookup
// for each user.
constexpr size_t kMaxStatusesPerCall = 200;

// One friendship row serves both directions: `requester` tells who asked and `accepted` whether it
// is still a request. With no row, nothing stands between the two users.
struct Pair {
  store::UserRow me;
  store::UserRow other;
  std::optional<store::FriendshipRow> friendship;
};

// The caller, the user the request names and what stands between them.
Pair pair_of(Context& ctx, const RouteCall& call) {
  auto other = store::find_user(ctx.db, read_id(call.request));
  if (!other) fail(404);
  auto me = store::find_user(ctx.db, call.user());
  // A caller whose own user row is gone gets 401, whereas an unknown other user gets 404.
  if (!me) fail(401);
  return Pair{*me, *other, store::find_friendship(ctx.db, me->id, other->id)};
}

// False when there is no friendship at all, so callers may use `pair.friendship` once this has
// returned true.
bool pending_from(const Pair& pair, int64_t requester) {
  return pair.friendship && !pair.friendship->accepted && pair.friendship->requester == requester;
}

// `to` receives the notification, and `about` is the user it names and links to. The body is
// appended directly to the name, so it must begin with a space. This only stores the row; the
// caller publishes it after committing.
store::NotificationRow tell(Context& ctx, const store::UserRow& to, const store::UserRow& about, const char* type,
                            std::string title, std::string body, const char* icon) {
  return store_notification(
      ctx, {to.id, std::move(title), about.username + body, icon, profile_path(about.id), type, {{"name", about.username}}});
}

RouteReply get_friendship_status(Context& ctx, const RouteCall& call) {
  const auto pair = pair_of(ctx, call);
  return {friendship_status(pair.me.id, pair.friendship), {}};
}

// The status with each of several users, as {user, status} in the order asked;
// unknown users are left out.
RouteReply get_friendship_statuses(Context& ctx, const RouteCall& call) {
  codec::List statuses;
  for (const auto& other : store::find_users(ctx.db, read_id_list(call.request, kMaxStatusesPerCall))) {
    const auto friendship = store::find_friendship(ctx.db, call.user(), other.id);
    statuses.push_back(codec::Record()
                           .add("user", codec::Value::id(other.id))
                           .add("status", friendship_status(call.user(), friendship)));
  }
  return {std::move(statuses), {}};
}

RouteReply create_friend_request(Context& ctx, const RouteCall& call) {
  const auto pair = pair_of(ctx, call);
  if (pair.other.id == pair.me.id) fail(400);
  // Any row blocks a new request, whether pending from either side or accepted. If the other user
  // has already asked, the caller gets 409 and has to accept that request instead.
  if (pair.friendship) fail(409);
  store::Transaction tx(ctx.db);
  const auto id = ctx.new_id();
  store::insert_friend_request(ctx.db, id, pair.me.id, pair.other.id, ctx.now());
  const auto note = tell(ctx, pair.other, pair.me, "friendRequest", "Friend request", " wants to be your friend.",
                         "/icons/friend-request.svg");
  tx.commit();
  // Sent after the commit, so the recipient never hears of a request that was not stored.
  publish_notifications(ctx, {note});
  // The new id is sent as decimal text here, not as the 64-bit kind that read_id accepts.
  return {codec::Record().add("id", std::to_string(id)), {}};
}

RouteReply accept_friend_request(Context& ctx, const RouteCall& call) {
  const auto pair = pair_of(ctx, call);
  // Only the other user's request can be accepted, so nobody can accept their own. A second call
  // finds the friendship accepted and also gets 404.
  if (!pending_from(pair, pair.other.id)) fail(404);
  store::Transaction tx(ctx.db);
  store::accept_friendship(ctx.db, pair.friendship->id, ctx.now());
  // Both sides are notified, each with the other's name: the requester learns of the acceptance,
  // the caller of the new friend.
  const auto to_them =
      tell(ctx, pair.other, pair.me, "friendAccepted", "New friend", " accepted your friend request.", "/icons/friend.svg");
  const auto to_me = tell(ctx, pair.me, pair.other, "friendAdded", "New friend", " is now your friend.", "/icons/friend.svg");
  tx.commit();
  publish_notifications(ctx, {to_them, to_me});
  return {};
}

RouteReply decline_friend_request(Context& ctx, const RouteCall& call) {
  const auto pair = pair_of(ctx, call);
  if (!pending_from(pair, pair.other.id)) fail(404);
  // Removing the row lets either user ask again later, because create_friend_request only looks
  // for an existing row. The requester is not notified.
  store::delete_friendship(ctx.db, pair.friendship->id);
  return {};
}

RouteReply recind_friend_request(Context& ctx, const RouteCall& call) {
  const auto pair = pair_of(ctx, call);
  // The mirror of declining: here the pending request must come from the caller.
  if (!pending_from(pair, pair.me.id)) fail(404);
  store::delete_friendship(ctx.db, pair.friendship->id);
  return {};
}

RouteReply delete_friendship(Context& ctx, const RouteCall& call) {
  const auto pair = pair_of(ctx, call);
  // A pending request is not ended here; it gets 404 and has to be declined or withdrawn.
  if (!pair.friendship || !pair.friendship->accepted) fail(404);
  store::Transaction tx(ctx.db);
  // The store:: prefix is needed, because this route has the same name as the store function it
  // calls.
  store::delete_friendship(ctx.db, pair.friendship->id);
  // The rows in `pair` were read before the deletion, so both names are still at hand for the two
  // notifications.
  const auto to_them =
      tell(ctx, pair.other, pair.me, "friendshipEnded", "Friendship ended", " is no longer your friend.",
           "/icons/friend-removed.svg");
  const auto to_me =
      tell(ctx, pair.me, pair.other, "friendshipEnded", "Friendship ended", " is no longer your friend.",
           "/icons/friend-removed.svg");
  tx.commit();
  publish_notifications(ctx, {to_them, to_me});
  return {};
}

RouteReply list_friends(Context& ctx, const RouteCall& call) {
  // friends_of supplies the ids and find_users turns them into the user rows for the reply.
  return {user_list(store::find_users(ctx.db, store::friends_of(ctx.db, call.user()))), {}};
}

}  // namespace

void add_friend_routes(RouteTable& table) {
  table.add("getFriendshipStatus", get_friendship_status);
  table.add("getFriendshipStatuses", get_friendship_statuses);
  table.add("createFriendRequest", create_friend_request);
  table.add("acceptFriendRequest", accept_friend_request);
  table.add("declineFriendRequest", decline_friend_request);
  table.add("recindFriendRequest", recind_friend_request);
  table.add("deleteFriendship", delete_friendship);
  table.add("listFriends", list_friends);
}

}  // namespace kova::routes
