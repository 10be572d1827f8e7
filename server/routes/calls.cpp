// Access to voice and video calls of a chat or a group.
#include <iostream>

#include "auth/call_token.h"
#include "routes/chat_access.h"
#include "routes/fields.h"
#include "routes/route_error.h"
#include "routes/route_table.h"
#include "store/groups.h"
#include "store/users.h"

namespace kova::routes {
namespace {

constexpr int64_t kCallTokenLifetime = 6 * 60 * 60;

struct Room {
  std::string name;
  std::string title;
};

// A direct chat's call is titled by the people in it, a channel's by its name.
Room chat_room(Context& ctx, int64_t chat_id, int64_t user) {
  const auto chat = readable_chat(ctx, chat_id, user);
  std::string title = chat.name.value_or("");
  if (title.empty()) {
    for (const auto& member : store::find_users(ctx.db, store::chat_member_ids(ctx.db, chat.id))) {
      if (member.id == user) continue;
      title += (title.empty() ? "Call with " : ", ") + member.username;
    }
  }
  return {"chat-" + std::to_string(chat.id), title.empty() ? "Call" : title};
}

Room group_room(Context& ctx, int64_t group_id, int64_t user) {
  const auto group = store::find_group(ctx.db, group_id);
  if (!group) fail(404);
  if (!store::find_group_membership(ctx.db, group->id, user)) fail(403);
  return {"group-" + std::to_string(group->id), group->name};
}

RouteReply get_call_token(Context& ctx, const RouteCall& call) {
  static const std::regex call_type_pattern("^(chat|group)$");
  const Fields fields(call.request);
  const auto type = fields.matching("callType", call_type_pattern, 5);
  const auto reference = fields.id("referenceId");
  const auto room = type == "chat" ? chat_room(ctx, reference, call.user()) : group_room(ctx, reference, call.user());
  const auto& settings = ctx.settings.calls;
  if (settings.api_key.empty() || settings.api_secret.empty()) {
    std::cerr << "getCallToken: the conferencing API key and secret are not set\n";
    fail(500);
  }
  const auto me = store::find_user(ctx.db, call.user());
  const auth::CallGrant grant{std::to_string(call.user()), me->username, room.name, ctx.now() / 1000,
                              kCallTokenLifetime};
  codec::Record reply;
  reply.add("token", auth::make_call_token(grant, settings.api_key, settings.api_secret));
  reply.add("url", settings.url);
  reply.add("roomName", room.name);
  reply.add("displayName", room.title);
  return {std::move(reply), {}};
}

}  // namespace

void add_call_routes(RouteTable& table) { table.add("getCallToken", {get_call_token, true, std::nullopt}); }

}  // namespace kova::routes
