// Groups: the directory, look-ups, creating and changing a group, joining and
// leaving it, its members and its chat channels.
#include <algorithm>
#include <climits>
#include <regex>

#include "routes/fields.h"
#include "routes/posts_hot.h"
#include "routes/records.h"
#include "routes/route_error.h"
#include "routes/route_table.h"
#include "store/chats.h"
#include "store/groups.h"
#include "store/users.h"

namespace kova::routes {
namespace {

// create_group_chat enforces this limit. The first channel made with the group is stored as a
// group chat like the others.
constexpr int64_t kMaxChatsPerGroup = 50;
constexpr int64_t kDefaultMembers = 100;
// The largest page a caller may ask for. kDefaultMembers applies when the request gives no limit.
constexpr int64_t kMaxMembers = 200;
constexpr int64_t kDefaultListing = 100;
constexpr int64_t kMaxListing = 200;
// Bounds the id lists of getGroups and getGroupMemberships, the latter of which runs one query for
// each id.
constexpr size_t kMaxGroupsPerCall = 200;
constexpr size_t kMaxDescription = 1000;
constexpr const char* kFirstChannel = "general";

// Stored on the owner's membership when the group is created. Of these names, this code itself
// tests only "manage_content", in can_manage_chats.
const std::vector<std::string> kOwnerPermissions = {"read", "write", "manage_content", "manage_users", "manage_mods"};
const std::vector<std::string> kMemberPermissions = {"read", "write"};

const std::regex& slug_pattern() {
  // The pattern is compiled once, on the first call, and then reused. Initialising a function's
  // static variable is thread-safe in C++.
  static const std::regex pattern("^[a-zA-Z0-9_]{3,20}$");
  return pattern;
}

// Creating and updating a group both read the name here, so the two cannot drift apart in the
// length they accept.
std::string group_name(const Fields& fields) { return fields.line("name", 3, 30); }

bool is_member(Context& ctx, const store::GroupRow& group, std::optional<int64_t> user) {
  // A visitor who is not signed in has no user id and is no member, without a query.
  return user && store::find_group_membership(ctx.db, group.id, *user);
}

// A group as the caller may see it: a private group's description is for its members.
codec::Value group_view(Context& ctx, const store::GroupRow& group, std::optional<int64_t> viewer) {
  auto value = group_record(group);
  // The order of the tests matters for cost: membership is looked up only for a private group that
  // has a description. When the viewer may not see it, the field is left out and nothing in the
  // reply says so.
  if (group.description && (!group.is_private || is_member(ctx, group, viewer))) {
    // This relies on group_record returning a Record, since the pointer from get is used without a
    // test.
    value.get<codec::Record>()->add("description", *group.description);
  }
  return value;
}

codec::Value group_list(Context& ctx, const std::vector<store::GroupRow>& groups, std::optional<int64_t> viewer) {
  codec::List list;
  list.reserve(groups.size());
  for (const auto& group : groups) list.push_back(group_view(ctx, group, viewer));
  return list;
}

// Loads a group or ends the request with 404, so callers can use the row directly. fail must not
// return, because the next line dereferences the optional.
store::GroupRow existing_group(Context& ctx, int64_t id) {
  auto group = store::find_group(ctx.db, id);
  if (!group) fail(404);
  return *group;
}

// Without a membership row the answer is no, since even the owner is recognised through the
// membership's user. Otherwise the owner may always manage chats, and others need
// "manage_content".
bool can_manage_chats(const store::GroupRow& group, const std::optional<store::GroupMembershipRow>& membership) {
  if (!membership) return false;
  if (group.owner == membership->user) return true;
  const auto& permissions = membership->permissions;
  return std::find(permissions.begin(), permissions.end(), "manage_content") != permissions.end();
}

RouteReply list_groups_im_in(Context& ctx, const RouteCall& call) {
  const auto groups = group_list(ctx, store::groups_of_user(ctx.db, call.user()), call.user());
  codec::List memberships;
  // Groups and memberships come from separate queries and are sent as two lists.
  for (const auto& membership : store::memberships_of_user(ctx.db, call.user())) {
    memberships.push_back(group_membership_record(membership));
  }
  return {codec::Record().add("groups", groups).add("groupMemberships", std::move(memberships)), {}};
}

// Reads the search text and page shared by both directory routes. Missing fields become an empty
// search text, a skip of 0 and a limit of 100.
store::GroupListing listing_of(const RouteCall& call) {
  const Fields fields(call.request);
  store::GroupListing listing;
  listing.substring = fields.optional_text("substring", 0, 100).value_or("");
  listing.skip = fields.optional_integer("skip", 0, INT32_MAX).value_or(0);
  listing.limit = fields.optional_integer("limit", 1, kMaxListing).value_or(kDefaultListing);
  return listing;
}

// The directory for someone signed in: private groups too (their names and
// counts; what is inside stays with their members), and the private groups the
// caller asked to join.
RouteReply list_groups(Context& ctx, const RouteCall& call) {
  auto listing = listing_of(call);
  // Set only on this route. The unauthenticated one passes the listing on with the flag as
  // GroupListing initialises it.
  listing.with_private = true;
  const auto groups = group_list(ctx, store::list_groups(ctx.db, listing), call.user());
  const auto requested = id_list(store::groups_requested_by(ctx.db, call.user()));
  return {codec::Record().add("groups", groups).add("requested", requested), {}};
}

RouteReply list_groups_unauthenticated(Context& ctx, const RouteCall& call) {
  // The viewer is optional here, so a caller who is signed in still gets the descriptions open to
  // them.
  const auto groups = group_list(ctx, store::list_groups(ctx.db, listing_of(call)), call.signed_in_user);
  return {codec::Record().add("groups", groups), {}};
}

RouteReply get_group(Context& ctx, const RouteCall& call) {
  return {group_view(ctx, existing_group(ctx, read_id(call.request)), call.signed_in_user), {}};
}

RouteReply get_group_by_slug(Context& ctx, const RouteCall& call) {
  const auto slug = read_text(call.request, 3, 20);
  // read_text is given the length range, and the pattern then limits the characters to letters,
  // digits and underscores. A malformed slug gives 400 before the store is asked, an unknown one
  // 404.
  if (!std::regex_match(slug, slug_pattern())) fail(400);
  const auto group = store::find_group_by_slug(ctx.db, slug);
  if (!group) fail(404);
  return {group_view(ctx, *group, call.signed_in_user), {}};
}

RouteReply get_groups(Context& ctx, const RouteCall& call) {
  const auto ids = read_id_list(call.request, kMaxGroupsPerCall);
  return {group_list(ctx, store::find_groups(ctx.db, ids), call.signed_in_user), {}};
}

RouteReply list_groups_i_own(Context& ctx, const RouteCall& call) {
  return {codec::Record().add("groups", group_list(ctx, store::groups_owned_by(ctx.db, call.user()), call.user())), {}};
}

RouteReply list_groups_i_created(Context& ctx, const RouteCall& call) {
  const auto groups = group_list(ctx, store::groups_created_by(ctx.db, call.user()), call.user());
  return {codec::Record().add("groups", groups), {}};
}

// The caller's memberships among the groups asked about.
RouteReply get_group_memberships(Context& ctx, const RouteCall& call) {
  codec::List memberships;
  for (int64_t group : read_id_list(call.request, kMaxGroupsPerCall)) {
    // A group the caller does not belong to is skipped without an error, so the reply can be
    // shorter than the list of ids.
    if (auto membership = store::find_group_membership(ctx.db, group, call.user())) {
      memberships.push_back(group_membership_record(*membership));
    }
  }
  return {std::move(memberships), {}};
}

// The caller owns the new group and is its first member; it starts with one channel.
RouteReply create_group(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  store::GroupRow group;
  group.name = group_name(fields);
  group.slug = fields.matching("slug", slug_pattern(), 20);
  group.is_private = fields.boolean("private");
  const auto owner = store::find_user(ctx.db, call.user());
  // The row is needed for the group limit. A signed-in user whose row cannot be found is answered
  // as not signed in.
  if (!owner) fail(401);
  // The limit and slug checks run in the same transaction as the three inserts, and a refusal
  // leaves before the commit. The group, its owner's membership and its first channel are thus
  // committed together or not at all.
  store::Transaction tx(ctx.db);
  // With a limit of 3, a caller who owns three groups is refused and one who owns two may go on.
  if (store::count_groups_owned_by(ctx.db, owner->id) >= owner->group_limit) fail(400, "Group limit reached");
  if (store::find_group_by_slug(ctx.db, group.slug)) fail(409, "Slug taken");
  group.id = ctx.new_id();
  group.creator = group.owner = owner->id;
  group.created = ctx.now();
  // Set by hand to count the owner, whose membership is inserted just below.
  group.members = 1;
  store::insert_group(ctx.db, group);
  store::insert_group_membership(ctx.db, {group.id, owner->id, kOwnerPermissions, group.created, group.created});
  store::ChatRow channel;
  channel.id = ctx.new_id();
  channel.type = "group";
  channel.name = kFirstChannel;
  channel.creator = owner->id;
  channel.group_id = group.id;
  channel.created = group.created;
  store::insert_chat(ctx.db, channel);
  tx.commit();
  // The view is built after the commit, from the row in memory.
  return {group_view(ctx, group, owner->id), {}};
}

// Only the owner changes a group: its name, description and privacy.
RouteReply update_group(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  auto group = existing_group(ctx, fields.id("id"));
  // Ownership alone counts here. A membership with "manage_mods" or any other permission does not
  // allow the change.
  if (group.owner != call.user()) fail(403);
  // A field missing from the request leaves the stored value as it was, so a caller may send only
  // what changes.
  if (fields.find("name")) group.name = group_name(fields);
  if (auto description = fields.optional_lines("description", 0, kMaxDescription)) {
    // An empty description clears the stored one, while a missing field keeps it.
    group.description = description->empty() ? std::nullopt : std::optional(*description);
  }
  if (auto is_private = fields.optional_boolean("private")) group.is_private = *is_private;
  store::update_group(ctx.db, group, ctx.now());
  invalidate_hot_posts(ctx);  // who sees the group's posts may have changed
  // The group is read again so that the reply shows the row as stored, not the copy edited above.
  return {group_view(ctx, existing_group(ctx, group.id), call.user()), {}};
}

// A public group admits at once; a private one records a request for its owner
// and answers with a membership that grants nothing yet.
RouteReply join_group(Context& ctx, const RouteCall& call) {
  const auto group = existing_group(ctx, read_id(call.request));
  if (is_member(ctx, group, call.user())) fail(409);
  const auto now = ctx.now();
  // The permissions start empty and are filled in only on the public path. On the private path
  // this row is never stored and serves just as the answer.
  store::GroupMembershipRow membership{group.id, call.user(), {}, now, now};
  if (group.is_private) {
    // A false result means no request was recorded, and the caller gets the same 409 as someone
    // who is already a member.
    if (!store::insert_join_request(ctx.db, group.id, call.user(), now)) fail(409);
    return {group_membership_record(membership), {}};
  }
  membership.permissions = kMemberPermissions;
  store::insert_group_membership(ctx.db, membership);
  return {group_membership_record(membership), {}};
}

// The owner stays; anyone else leaves, or withdraws a request to join.
RouteReply leave_group(Context& ctx, const RouteCall& call) {
  const auto group = existing_group(ctx, read_id(call.request));
  // This check comes before the delete, which would otherwise remove the owner's membership and
  // leave the group owned by a non-member.
  if (group.owner == call.user()) fail(401, "The owner cannot leave");
  // Membership is tried first and a pending request second. The 404 below is reached only when the
  // caller had neither.
  if (store::delete_group_membership(ctx.db, group.id, call.user())) return {};
  if (store::delete_join_request(ctx.db, group.id, call.user())) return {};
  fail(404);
}

// What a channel shows to someone who does not read it: its name, never what was said last or when.
store::ChatRow channel_outline(store::ChatRow chat) {
  // The parameter is a copy, so clearing these fields does not touch the row the caller holds.
  chat.last_message_at.reset();
  chat.last_message_preview.reset();
  return chat;
}

// A private group's channels are shown to its members only; to anyone else it does not exist. A
// public group shows the others its channels' names.
RouteReply list_group_chats(Context& ctx, const RouteCall& call) {
  const auto group = store::find_group(ctx.db, Fields(call.request).id("groupId"));
  if (!group) fail(404);
  std::optional<store::GroupMembershipRow> membership;
  // For a visitor who is not signed in the membership stays empty, which leads to outlines for a
  // public group and 404 for a private one.
  if (call.signed_in_user) membership = store::find_group_membership(ctx.db, group->id, *call.signed_in_user);
  if (group->is_private && !membership) fail(404);
  codec::List chats;
  for (const auto& chat : store::group_chats_of(ctx.db, group->id)) {
    chats.push_back(chat_record(membership ? chat : channel_outline(chat)));
  }
  // canManage uses the same test that create_group_chat enforces, so a client can offer the action
  // exactly to those who pass it.
  return {codec::Record().add("chats", std::move(chats)).add("canManage", can_manage_chats(*group, membership)), {}};
}

// Members in the order they joined, with their user records (so a channel can
// name its authors). A private group shows them to its members only.
RouteReply list_group_members(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto group = store::find_group(ctx.db, fields.id("groupId"));
  // Limit and offset page through the members: with the default limit of 100, an offset of 100
  // starts at the 101st.
  const auto limit = fields.optional_integer("limit", 1, kMaxMembers).value_or(kDefaultMembers);
  const auto offset = fields.optional_integer("offset", 0, INT32_MAX).value_or(0);
  if (!group) fail(404);
  if (group->is_private && !store::find_group_membership(ctx.db, group->id, call.user())) fail(404);
  codec::List members;
  std::vector<int64_t> user_ids;
  for (const auto& membership : store::group_memberships(ctx.db, group->id, limit, offset)) {
    members.push_back(group_membership_record(membership));
    user_ids.push_back(membership.user);
  }
  // The users are fetched in one query for the whole page, not one for each member.
  const auto users = user_list(store::find_users(ctx.db, user_ids));
  return {codec::Record().add("members", std::move(members)).add("users", users), {}};
}

RouteReply create_group_chat(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto group = store::find_group(ctx.db, fields.id("groupId"));
  const auto name = fields.line("name", 1, 100);
  if (!group) fail(404);
  // Someone who is not a member has no membership row and gets 403, as does a member without the
  // permission.
  if (!can_manage_chats(*group, store::find_group_membership(ctx.db, group->id, call.user()))) fail(403);
  store::Transaction tx(ctx.db);
  // The count is taken inside the transaction that inserts the chat. With 50 channels present the
  // next one is refused.
  if (store::count_group_chats(ctx.db, group->id) >= kMaxChatsPerGroup) fail(400);
  store::ChatRow chat;
  chat.id = ctx.new_id();
  chat.type = "group";
  chat.name = name;
  chat.creator = call.user();
  chat.group_id = group->id;
  chat.created = ctx.now();
  store::insert_chat(ctx.db, chat);
  tx.commit();
  return {chat_record(chat), {}};
}

}  // namespace

void add_group_routes(RouteTable& table) {
  table.add("listGroups", list_groups);
  table.add("listGroupsUnauthenticated", list_groups_unauthenticated);
  table.add("getGroup", get_group);
  table.add("getGroupBySlug", get_group_by_slug);
  table.add("getGroups", get_groups);
  table.add("listGroupsIOwn", list_groups_i_own);
  table.add("listGroupsICreated", list_groups_i_created);
  table.add("getGroupMemberships", get_group_memberships);
  table.add("createGroup", create_group);
  table.add("updateGroup", update_group);
  table.add("joinGroup", join_group);
  table.add("leaveGroup", leave_group);
  table.add("listGroupsImIn", list_groups_im_in);
  table.add("listGroupChats", list_group_chats);
  table.add("createGroupChat", create_group_chat);
  table.add("listGroupMembers", list_group_members);
}

}  // namespace kova::routes
