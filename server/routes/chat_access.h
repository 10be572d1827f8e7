#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "routes/context.h"
#include "store/chats.h"
#include "store/users.h"

// Who may read a chat: the members of a chat of no group, and the members of
// the group a channel belongs to. Who may start a direct chat with whom.
namespace kova::routes {

// The chat when the user may read it. 403 "Not a member of this chat" to those who know it is there
// (members who left, and anyone for a public group's channel, whose name the group shows); 404 to
// everyone else, as for a chat that does not exist.
store::ChatRow readable_chat(Context& ctx, int64_t chat, int64_t user);
bool reads_chat(Context& ctx, const store::ChatRow& chat, int64_t user);
// Why the other user refuses a new direct chat from the caller (their
// direct-message preference), or nothing when they accept it.
std::optional<std::string> direct_chat_refusal(Context& ctx, const store::UserRow& other, int64_t caller);
// Everyone whose chat-event streams hear about the chat.
std::vector<int64_t> chat_audience(Context& ctx, const store::ChatRow& chat);
// Pushes one chat event to the chat's audience.
void publish_chat_event(Context& ctx, const store::ChatRow& chat, const codec::Value& event);

}  // namespace kova::routes
