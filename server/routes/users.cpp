// Users: profiles, look-ups, follows and badges.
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
constexpr size_t kMaxFavoriteBadges = 10;

// The regex is compiled on the first call and shared by later ones. regex_match must cover the
// whole text, so "nova_1" passes while "No" fails twice, on its capital letter and on its length.
const std::regex& slug_pattern() {
  static const std::regex pattern("^[a-z0-9$_]{3,20}$");
  return pattern;
}

// Turns a missing row into a 404, so callers can use the returned row without a check of their
// own. The dereference depends on fail not returning.
store::UserRow existing_user(Context& ctx, int64_t id) {
  auto user = store::find_user(ctx.db, id);
  if (!user) fail(404);
  return *user;
}

// A profile: the user's record with the counts of who follows them and whom
// they follow, and the badges they show.
codec::Value profile_record(Context& ctx, const store::UserRow& user, UserView view = UserView::public_fields) {
  auto value = user_record(user, view);
  // The reference points into value, so the fields added below end up in the returned record. The
  // pointer from get is used unchecked: user_record has to return a Record.
  auto& record = *value.get<codec::Record>();
  record.add("followers", codec::Value::id(store::count_followers(ctx.db, user.id)));
  record.add("following", codec::Value::id(store::count_followees(ctx.db, user.id)));
  const auto favorites = store::favorite_badges_of(ctx.db, user.id);
  // With no favourites the key is left out of the record rather than sent as an empty list.
  if (!favorites.empty()) record.add("favoriteBadges", id_list(favorites));
  return value;
}

codec::Value badge_record(const store::BadgeRow& badge) {
  codec::Record r;
  if (badge.description) r.add("description", *badge.description);
  r.add("id", codec::Value::id(badge.id));
  r.add("icon", badge.icon);
  r.add("name", badge.name);
  r.add("created", codec::Date{badge.created});
  return r;
}

codec::Value badge_list(const std::vector<store::BadgeRow>& badges) {
  codec::List list;
  for (const auto& badge : badges) list.push_back(badge_record(badge));
  return list;
}

// Answers with the own-account view of the profile plus the lists that get_user leaves out. The
// roles list is sent even when it is empty, which is the case for users who are not staff.
RouteReply get_current_user(Context& ctx, const RouteCall& call) {
  const auto user = existing_user(ctx, call.user());
  codec::List roles;
  if (user.staff) roles.push_back("staff");
  codec::Record reply;
  reply.add("user", profile_record(ctx, user, UserView::own_account));
  reply.add("badges", badge_list(store::badges_of_user(ctx.db, user.id)));
  reply.add("followees", id_list(store::followees_of(ctx.db, user.id)));
  reply.add("friends", id_list(store::friends_of(ctx.db, user.id)));
  reply.add("roles", std::move(roles));
  return {std::move(reply), {}};
}

// The type of the request picks the look-up: a text is taken as a slug, everything else goes to
// read_id. A slug of the wrong shape gives 400 before the database is asked, and a well-formed but
// unknown one gives 404.
RouteReply get_user(Context& ctx, const RouteCall& call) {
  if (const auto* slug = call.request.get<std::string>()) {
    if (!std::regex_match(*slug, slug_pattern())) fail(400);
    auto user = store::find_user_by_slug(ctx.db, *slug);
    if (!user) fail(404);
    return {profile_record(ctx, *user), {}};
  }
  return {profile_record(ctx, existing_user(ctx, read_id(call.request))), {}};
}

RouteReply get_user_by_name(Context& ctx, const RouteCall& call) {
  const auto name = read_text(call.request, 1, 20);
  auto user = store::find_user_by_username(ctx.db, name);
  if (!user) fail(404);
  return {profile_record(ctx, *user), {}};
}

RouteReply get_users(Context& ctx, const RouteCall& call) {
  return {user_list(store::find_users(ctx.db, read_id_list(call.request, kMaxUsersPerCall))), {}};
}

RouteReply am_i_following(Context& ctx, const RouteCall& call) {
  // Loading the other user first makes an unknown id a 404 instead of a plain false.
  const auto other = existing_user(ctx, read_id(call.request));
  return {store::is_following(ctx.db, call.user(), other.id), {}};
}

RouteReply follow_user(Context& ctx, const RouteCall& call) {
  const auto other = existing_user(ctx, read_id(call.request));
  // Following oneself is refused here, before a transaction is opened.
  if (other.id == call.user()) fail(400);
  const auto me = existing_user(ctx, call.user());
  // The follow and its notification are committed together. A false result from insert_follow ends
  // the call with 409 before a notification is stored. Publishing waits until after the commit, so
  // nobody is told about a follow that was not saved.
  store::Transaction tx(ctx.db);
  if (!store::insert_follow(ctx.db, me.id, other.id, ctx.now())) fail(409);
  const auto note = store_notification(
      ctx, {other.id, "New follower", me.username + " started following you.", "/icons/follow.svg", profile_path(me.id),
            "newFollower", {{"name", me.username}}});
  tx.commit();
  publish_notifications(ctx, {note});
  return {};
}

RouteReply unfollow_user(Context& ctx, const RouteCall& call) {
  const auto other = existing_user(ctx, read_id(call.request));
  // 404 has two causes in this route: the other user does not exist, or there was no follow to
  // delete.
  if (!store::delete_follow(ctx.db, call.user(), other.id)) fail(404);
  return {};
}

// The signed-in user's display name (3 to 30 characters), bio (at most 1,024)
// and favourite badges; a field left out stays, an empty text removes it.
RouteReply update_profile(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  auto user = existing_user(ctx, call.user());
  // The name is read twice because the empty text has to get past the minimum length. The first
  // read allows 0 to 30 characters, and only a non-empty name is read again with the real minimum
  // of 3. So "" clears the name, while "Jo" passes the first read and falls short in the second.
  if (fields.find("name")) {
    const auto name = fields.line("name", 0, 30);
    user.name = name.empty() ? std::nullopt : std::optional(fields.line("name", 3, 30));
  }
  // The outer optional tells whether the bio was sent at all, and an empty text inside it clears
  // the stored one.
  if (auto bio = fields.optional_lines("bio", 0, 1024)) user.bio = bio->empty() ? std::nullopt : std::optional(*bio);
  const auto favorites = fields.optional_id_list("favoriteBadges", kMaxFavoriteBadges);
  // All the input has been read by now, so a bad field ends the call before anything is written.
  // update_profile gets both name and bio every time; a field that was not sent goes back with the
  // value loaded above. Favourites are touched only when the request had them.
  store::Transaction tx(ctx.db);
  store::update_profile(ctx.db, user.id, user.name, user.bio, ctx.now());
  if (favorites) store::set_favorite_badges(ctx.db, user.id, *favorites);
  tx.commit();
  // The row is loaded again after the commit, so the reply shows what was stored and not the
  // edited copy.
  return {profile_record(ctx, existing_user(ctx, user.id), UserView::own_account), {}};
}

RouteReply list_badges(Context& ctx, const RouteCall&) { return {badge_list(store::all_badges(ctx.db)), {}}; }

RouteReply list_badge_grants(Context& ctx, const RouteCall& call) {
  // The grants listed are those of the user named in the request, who need not be the caller. An
  // unknown id gives 404, which keeps it apart from a user without badges, who gets an empty list.
  const auto user = existing_user(ctx, Fields(call.request).id("user"));
  codec::List grants;
  for (const auto& grant : store::badge_grants_of(ctx.db, user.id)) {
    grants.push_back(codec::Record()
                         .add("badge", codec::Value::id(grant.badge))
                         .add("user", codec::Value::id(grant.user))
                         .add("granted", codec::Date{grant.granted}));
  }
  return {std::move(grants), {}};
}

}  // namespace

// The handlers above have internal linkage, so this table is the way to reach them from outside.
// The texts are the names the routes are registered under and are independent of the function
// names.
void add_user_routes(RouteTable& table) {
  table.add("getCurrentUser", get_current_user);
  table.add("getUser", get_user);
  table.add("getUserByName", get_user_by_name);
  table.add("getUsers", get_users);
  table.add("amIFollowing", am_i_following);
  table.add("followUser", follow_user);
  table.add("unfollowUser", unfollow_user);
  table.add("updateProfile", update_profile);
  table.add("listBadges", list_badges);
  table.add("listBadgeGrants", list_badge_grants);
}

}  // namespace kova::routes
