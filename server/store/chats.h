#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/columns.h"
#include "store/database.h"

// Chats (direct chats and the channels of groups), their members and messages.
namespace kova::store {

struct ChatRow {
  int64_t id = 0;
  std::string type;  // "dm" or "group"
  std::optional<std::string> name;
  int64_t creator = 0;
  std::optional<int64_t> group_id;
  int64_t created = 0;
  std::optional<int64_t> updated;
  std::optional<int64_t> last_message_at;
  std::optional<std::string> last_message_preview;
  std::optional<int64_t> deleted;

  bool operator==(const ChatRow&) const = default;
};

// A direct chat's pair of users is kept apart from the record (see insert_direct_chat).
inline constexpr Table kChatsTable{
    "chats",
    column<&ChatRow::id>("id"),
    column<&ChatRow::type>("type"),
    column<&ChatRow::name>("name"),
    column<&ChatRow::creator>("creator"),
    column<&ChatRow::group_id>("group_id"),
    column<&ChatRow::created>("created"),
    column<&ChatRow::updated>("updated"),
    column<&ChatRow::last_message_at>("last_message_at"),
    column<&ChatRow::last_message_preview>("last_message_preview"),
    column<&ChatRow::deleted>("deleted"),
};

struct ChatMemberRow {
  int64_t chat = 0;
  int64_t user = 0;
  int64_t joined = 0;
  std::optional<int64_t> last_read_at;
  std::optional<int64_t> last_read_message_id;
  bool muted = false;
  std::optional<int64_t> left_at;

  bool operator==(const ChatMemberRow&) const = default;
};

inline constexpr Table kChatMembersTable{
    "chat_members",
    column<&ChatMemberRow::chat>("chat"),
    column<&ChatMemberRow::user>("user"),
    column<&ChatMemberRow::joined>("joined"),
    column<&ChatMemberRow::last_read_at>("last_read_at"),
    column<&ChatMemberRow::last_read_message_id>("last_read_message_id"),
    column<&ChatMemberRow::muted>("muted"),
    column<&ChatMemberRow::left_at>("left_at"),
};

struct MessageRow {
  int64_t id = 0;
  int64_t chat = 0;
  int64_t author = 0;
  std::string content;
  std::vector<int64_t> attachments;
  std::optional<int64_t> reply_to;
  int64_t created = 0;
  std::optional<int64_t> updated;
  std::optional<int64_t> deleted;

  bool operator==(const MessageRow&) const = default;
};

// The attachments are rows of their own (message_attachments), in order.
inline constexpr Table kMessagesTable{
    "messages",
    column<&MessageRow::id>("id"),
    column<&MessageRow::chat>("chat"),
    column<&MessageRow::author>("author"),
    column<&MessageRow::content>("content"),
    column<&MessageRow::reply_to>("reply_to"),
    column<&MessageRow::created>("created"),
    column<&MessageRow::updated>("updated"),
    column<&MessageRow::deleted>("deleted"),
};

std::optional<ChatRow> find_chat(Database& db, int64_t id);
// The direct chat between two users, whichever of them started it.
std::optional<ChatRow> find_direct_chat(Database& db, int64_t a, int64_t b);
void insert_chat(Database& db, const ChatRow& chat);
void insert_direct_chat(Database& db, const ChatRow& chat, int64_t a, int64_t b);
void add_chat_member(Database& db, int64_t chat, int64_t user, int64_t now);
bool is_chat_member(Database& db, int64_t chat, int64_t user);
// Members who left count too.
bool was_chat_member(Database& db, int64_t chat, int64_t user);
std::vector<ChatMemberRow> chat_members(Database& db, int64_t chat);
std::vector<int64_t> chat_member_ids(Database& db, int64_t chat);
// The chats the user is a member of that belong to no group (direct chats and
// chats of a few people), most recent activity first.
std::vector<ChatRow> member_chats_of(Database& db, int64_t user, int64_t limit, int64_t offset);
std::vector<ChatRow> group_chats_of(Database& db, int64_t group);
int64_t count_group_chats(Database& db, int64_t group);
// Messages of others after the user's read mark that are not deleted.
int64_t unread_count(Database& db, int64_t chat, int64_t user);

void insert_message(Database& db, const MessageRow& message);
std::optional<MessageRow> find_message(Database& db, int64_t id);
// Messages that are not deleted, newest first, at most limit, only older than before when given.
std::vector<MessageRow> messages_before(Database& db, int64_t chat, std::optional<int64_t> before, int64_t limit);
// The newest message of the chat that is not deleted.
std::optional<MessageRow> latest_message(Database& db, int64_t chat);

struct MessageScan {
  int64_t reader = 0;             // only chats this user may read
  std::optional<int64_t> chat;    // only this chat
  std::optional<int64_t> before;  // only messages older than this one
};
// Messages that are not deleted, newest first. Each is offered to accept
// (before its attachments are read); the scan stops once limit were accepted.
std::vector<MessageRow> scan_readable_messages(Database& db, const MessageScan& scan,
                                               const std::function<bool(const MessageRow&)>& accept, size_t limit);
void update_message_content(Database& db, int64_t id, const std::string& content, int64_t now);
// The record stays, marked deleted; its text and attachments are dropped.
void mark_message_deleted(Database& db, int64_t id, int64_t now);
void set_last_message(Database& db, int64_t chat, int64_t at, const std::string& preview);
void clear_last_message(Database& db, int64_t chat);
// Keeps a member row per reader: the read mark of a group channel lives there too.
void mark_read(Database& db, int64_t chat, int64_t user, int64_t message_id, int64_t now);

}  // namespace kova::store
