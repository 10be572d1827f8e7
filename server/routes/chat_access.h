#pragma once

#include <cstdint>
#include <vector>

#include "routes/context.h"
#include "store/chats.h"

// Who may read a chat: the members of a direct chat, and the members of the
// group a channel belongs to.
namespace kova::routes {

// The chat when the user may read it; 404 when it does not exist, 403 when the user may not.
store::ChatRow readable_chat(Context& ctx, int64_t chat, int64_t user);
// Everyone whose chat-event streams hear about the chat.
std::vector<int64_t> chat_audience(Context& ctx, const store::ChatRow& chat);
// Pushes one chat event to the chat's audience.
void publish_chat_event(Context& ctx, const store::ChatRow& chat, const codec::Value& event);

}  // namespace kova::routes
