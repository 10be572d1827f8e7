/*
 * Answers who reads a chat, who hears its events and who may open a direct one. A chat with a
 * group id goes by the group's current members, one without by its own member list, for reading
 * and for events alike. Access is looked up afresh on each call, so a change of membership counts
 * from the next one.
 */
#include "routes/chat_access.h"

#include "routes/route_error.h"
#include "store/groups.h"
#include "store/social.h"

namespace kova::routes {

namespace {

// Asked only after reads_chat has said no: true lets readable_chat answer 403, false hides the
// chat behind 404.
bool knows_of_chat(Context& ctx, const store::ChatRow& chat, int64_t user) {
  if (!chat.group_id) return store::was_chat_member(ctx.db, chat.id, user);
  const auto group = store::find_group(ctx.db, *chat.group_id);
  return group && !group->is_private;
}

}  // namespace

bool reads_chat(Context& ctx, const store::ChatRow& chat, int64_t user) {
  if (chat.deleted) return false;
  return chat.group_id ? store::find_group_membership(ctx.db, *chat.group_id, user).has_value()
                       : store::is_chat_member(ctx.db, chat.id, user);
}

store::ChatRow readable_chat(Context& ctx, int64_t chat_id, int64_t user) {
  auto chat = store::find_chat(ctx.db, chat_id);
  if (!chat || chat->deleted) fail(404);
  if (reads_chat(ctx, *chat, user)) return *chat;
  if (knows_of_chat(ctx, *chat, user)) fail(403, "Not a member of this chat");
  fail(404);
}

std::optional<std::string> direct_chat_refusal(Context& ctx, const store::UserRow& other, int64_t caller) {
  // The caller's own account is accepted whatever its preference; a value other than "open" or
  // "friends" ends in the refusal at the bottom.
  if (other.id == caller || other.dm_preference == "open") return std::nullopt;
  if (other.dm_preference == "friends") {
    const auto friendship = store::find_friendship(ctx.db, other.id, caller);
    // A friendship row can exist before it is accepted, so finding one is not enough.
    if (friendship && friendship->accepted) return std::nullopt;
    return "This user accepts direct messages from friends only";
  }
  return "This user does not accept direct messages";
}

std::vector<int64_t> chat_audience(Context& ctx, const store::ChatRow& chat) {
  if (chat.group_id) return store::group_member_ids(ctx.db, *chat.group_id);
  return store::chat_member_ids(ctx.db, chat.id);
}

void publish_chat_event(Context& ctx, const store::ChatRow& chat, const codec::Value& event) {
  ctx.hub.publish(streams::Stream::chat_events, chat_audience(ctx, chat), event);
}

}  // namespace kova::routes
