// Users: profiles, look-ups and follows.
#include "routes/fields.h"
#include "routes/notify.h"
#include "routes/records.h"
#include "routes/route_error.h"
#include "routes/route_table.h"
#include "store/social.h"
#include "store/users.h"

namespace kova::routes {
namespace {

constexpr size_t kMaxUsersPerCall = 1000;

const std::regex& slug_pattern() {
  static const std::regex pattern("^[a-z0-9$_]{3,20}$");
  return pattern;
}

store::UserRow existing_user(Context& ctx, int64_t id) {
  auto user = store::find_user(ctx.db, id);
  if (!user) fail(404);
  return *user;
}

RouteReply get_current_user(Context& ctx, const RouteCall& call) {
  const auto user = existing_user(ctx, call.user());
  codec::List roles;
  if (user.staff) roles.push_back("staff");
  codec::Record reply;
  reply.add("user", user_record(user, UserView::own_account));
  reply.add("badges", codec::List{});
  reply.add("followees", id_list(store::followees_of(ctx.db, user.id)));
  reply.add("friends", id_list(store::friends_of(ctx.db, user.id)));
  reply.add("roles", std::move(roles));
  return {std::move(reply), {}};
}

RouteReply get_user(Context& ctx, const RouteCall& call) {
  if (const auto* slug = call.request.get<std::string>()) {
    if (!std::regex_match(*slug, slug_pattern())) fail(400);
    auto user = store::find_user_by_slug(ctx.db, *slug);
    if (!user) fail(404);
    return {user_record(*user), {}};
  }
  return {user_record(existing_user(ctx, read_id(call.request))), {}};
}

RouteReply get_user_by_name(Context& ctx, const RouteCall& call) {
  const auto name = read_text(call.request, 1, 20);
  auto user = store::find_user_by_username(ctx.db, name);
  if (!user) fail(404);
  return {user_record(*user), {}};
}

RouteReply get_users(Context& ctx, const RouteCall& call) {
  return {user_list(store::find_users(ctx.db, read_id_list(call.request, kMaxUsersPerCall))), {}};
}

RouteReply am_i_following(Context& ctx, const RouteCall& call) {
  const auto other = existing_user(ctx, read_id(call.request));
  return {store::is_following(ctx.db, call.user(), other.id), {}};
}

RouteReply follow_user(Context& ctx, const RouteCall& call) {
  const auto other = existing_user(ctx, read_id(call.request));
  if (other.id == call.user()) fail(400);
  const auto me = existing_user(ctx, call.user());
  store::Transaction tx(ctx.db);
  if (!store::insert_follow(ctx.db, me.id, other.id, ctx.now())) fail(409);
  const auto note = store_notification(
      ctx, {other.id, "New follower", me.username + " started following you.", "/icons/follow.svg", profile_path(me.id)});
  tx.commit();
  publish_notifications(ctx, {note});
  return {};
}

RouteReply unfollow_user(Context& ctx, const RouteCall& call) {
  const auto other = existing_user(ctx, read_id(call.request));
  if (!store::delete_follow(ctx.db, call.user(), other.id)) fail(404);
  return {};
}

}  // namespace

void add_user_routes(RouteTable& table) {
  table.add("getCurrentUser", {get_current_user, true, std::nullopt});
  table.add("getUser", {get_user, false, std::nullopt});
  table.add("getUserByName", {get_user_by_name, false, std::nullopt});
  table.add("getUsers", {get_users, false, std::nullopt});
  table.add("amIFollowing", {am_i_following, true, std::nullopt});
  table.add("followUser", {follow_user, true, std::nullopt});
  table.add("unfollowUser", {unfollow_user, true, std::nullopt});
}

}  // namespace kova::routes
