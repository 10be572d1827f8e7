#include "routes/calls_access.h"

#include "routes/chat_access.h"
#include "routes/route_error.h"
#include "store/groups.h"
#include "store/users.h"

namespace kova::routes {
namespace {

// A channel's call is titled by its name, a direct chat's by the names of the others in it (names
// need no translation; the caller's own when no one else is left), so no title is in a language.
CallRoom chat_room(Context& ctx, int64_t chat_id, int64_t user) {
  const auto chat = readable_chat(ctx, chat_id, user);
  std::string title = chat.name.value_or("");
  std::string own_name;
  if (title.empty()) {
    for (const auto& member : store::find_users(ctx.db, store::chat_member_ids(ctx.db, chat.id))) {
      if (member.id == user) {
        own_name = member.username;
        continue;
      }
      title += (title.empty() ? "" : ", ") + member.username;
    }
  }
  return {"chat-" + std::to_string(chat.id), title.empty() ? own_name : title};
}

CallRoom group_room(Context& ctx, int64_t group_id, int64_t user) {
  const auto group = store::find_group(ctx.db, group_id);
  if (!group) fail(404);
  // a private group's call is as unknown to outsiders as the group's channels are
  if (!store::find_group_membership(ctx.db, group->id, user)) fail(group->is_private ? 404 : 403);
  return {"group-" + std::to_string(group->id), group->name};
}

}  // namespace

std::string read_call_type(const Fields& fields) {
  static const std::regex call_type_pattern("^(chat|group)$");
  return fields.matching("callType", call_type_pattern, 5);
}

CallRoom call_room(Context& ctx, const std::string& call_type, int64_t reference, int64_t user) {
  return call_type == "chat" ? chat_room(ctx, reference, user) : group_room(ctx, reference, user);
}

std::vector<int64_t> call_audience(Context& ctx, const store::CallRow& call) {
  if (call.call_type == "group") return store::group_member_ids(ctx.db, call.reference_id);
  const auto chat = store::find_chat(ctx.db, call.reference_id);
  return chat ? chat_audience(ctx, *chat) : std::vector<int64_t>{};
}

}  // namespace kova::routes
