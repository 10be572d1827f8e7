// Groups the user belongs to, their members and their chat channels.
#include <algorithm>
#include <climits>

#include "routes/fields.h"
#include "routes/records.h"
#include "routes/route_error.h"
#include "routes/route_table.h"
#include "store/chats.h"
#include "store/groups.h"
#include "store/users.h"

namespace kova::routes {
namespace {

constexpr int64_t kMaxChatsPerGroup = 50;
constexpr int64_t kDefaultMembers = 100;
constexpr int64_t kMaxMembers = 200;

bool can_manage_chats(const store::GroupRow& group, const std::optional<store::GroupMembershipRow>& membership) {
  if (!membership) return false;
  if (group.owner == membership->user) return true;
  const auto& permissions = membership->permissions;
  return std::find(permissions.begin(), permissions.end(), "manage_content") != permissions.end();
}

RouteReply list_groups_im_in(Context& ctx, const RouteCall& call) {
  codec::List groups;
  for (const auto& group : store::groups_of_user(ctx.db, call.user())) groups.push_back(group_record(group));
  codec::List memberships;
  for (const auto& membership : store::memberships_of_user(ctx.db, call.user())) {
    memberships.push_back(group_membership_record(membership));
  }
  return {codec::Record().add("groups", std::move(groups)).add("groupMemberships", std::move(memberships)), {}};
}

// A private group's channels are shown to its members only; to anyone else it does not exist.
RouteReply list_group_chats(Context& ctx, const RouteCall& call) {
  const auto group = store::find_group(ctx.db, Fields(call.request).id("groupId"));
  if (!group) fail(404);
  std::optional<store::GroupMembershipRow> membership;
  if (call.signed_in_user) membership = store::find_group_membership(ctx.db, group->id, *call.signed_in_user);
  if (group->is_private && !membership) fail(404);
  codec::List chats;
  for (const auto& chat : store::group_chats_of(ctx.db, group->id)) chats.push_back(chat_record(chat));
  return {codec::Record().add("chats", std::move(chats)).add("canManage", can_manage_chats(*group, membership)), {}};
}

// Members in the order they joined, with their user records (so a channel can
// name its authors). A private group shows them to its members only.
RouteReply list_group_members(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto group = store::find_group(ctx.db, fields.id("groupId"));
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
  const auto users = user_list(store::find_users(ctx.db, user_ids));
  return {codec::Record().add("members", std::move(members)).add("users", users), {}};
}

RouteReply create_group_chat(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto group = store::find_group(ctx.db, fields.id("groupId"));
  const auto name = fields.text("name", 1, 100);
  if (!group) fail(404);
  if (!can_manage_chats(*group, store::find_group_membership(ctx.db, group->id, call.user()))) fail(403);
  store::Transaction tx(ctx.db);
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
  table.add("listGroupsImIn", {list_groups_im_in, true, std::nullopt});
  table.add("listGroupChats", {list_group_chats, false, std::nullopt});
  table.add("createGroupChat", {create_group_chat, true, std::nullopt});
  table.add("listGroupMembers", {list_group_members, true, std::nullopt});
}

}  // namespace kova::routes
