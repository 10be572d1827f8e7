#pragma once

#include <optional>
#include <string>
#include <vector>

#include "codec/value.h"
#include "store/chats.h"
#include "store/games.h"
#include "store/groups.h"
#include "store/notifications.h"
#include "store/social.h"
#include "store/users.h"

// Stored rows as the records the clients read. Identifiers are 64-bit
// integers, counts declared as numbers are numbers, times are dates; optional
// fields without a value are left out.
namespace kova::routes {

enum class UserView { public_fields, own_account };

codec::Value user_record(const store::UserRow& user, UserView view = UserView::public_fields);
codec::Value user_list(const std::vector<store::UserRow>& users);
codec::Value chat_record(const store::ChatRow& chat);
codec::Value chat_member_record(const store::ChatMemberRow& member);
codec::Value message_record(const store::MessageRow& message);
codec::Value notification_record(const store::NotificationRow& notification);
codec::Value group_record(const store::GroupRow& group);
codec::Value group_membership_record(const store::GroupMembershipRow& membership);
codec::Value game_record(const store::GameRow& game);
codec::Value id_list(const std::vector<int64_t>& ids);
// A friendship as `me` sees it: "none", "befriended", "youOffered" or "theyOffered".
const char* friendship_status(int64_t me, const std::optional<store::FriendshipRow>& friendship);

struct ChatEvent {
  std::string type;  // "new", "edit", "delete" or "read"
  int64_t chat_id;
  std::optional<store::MessageRow> message;
  std::optional<int64_t> user_id;
  std::optional<int64_t> message_id;
};

codec::Value chat_event_record(const ChatEvent& event);

}  // namespace kova::routes
