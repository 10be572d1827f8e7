#include "store/chats.h"

#include <algorithm>

namespace kova::store {
namespace {

#define CHAT_COLUMNS \
  "id, type, name, creator, group_id, created, updated, last_message_at, last_message_preview, deleted"
#define MESSAGE_COLUMNS "id, chat, author, content, reply_to, created, updated, deleted"
#define M_MESSAGE_COLUMNS "m.id, m.chat, m.author, m.content, m.reply_to, m.created, m.updated, m.deleted"

ChatRow read_chat(const Query& q) {
  return ChatRow{q.integer(0),          q.text(1),          q.optional_text(2),    q.integer(3),
                 q.optional_integer(4), q.integer(5),       q.optional_integer(6), q.optional_integer(7),
                 q.optional_text(8),    q.optional_integer(9)};
}

std::vector<ChatRow> read_chats(Query& q) {
  return q.rows(read_chat);
}

std::vector<int64_t> attachments_of(Database& db, int64_t message) {
  auto q = db.query("SELECT file FROM message_attachments WHERE message = ?1 ORDER BY position");
  q.bind(1, message);
  return q.integers();
}

// The message's own columns, without its attachments.
MessageRow read_message_columns(const Query& q) {
  return MessageRow{q.integer(0), q.integer(1), q.integer(2), q.text(3), {},
                    q.optional_integer(4), q.integer(5), q.optional_integer(6), q.optional_integer(7)};
}

MessageRow read_message(Database& db, const Query& q) {
  auto m = read_message_columns(q);
  m.attachments = attachments_of(db, m.id);
  return m;
}

std::string direct_pair(int64_t a, int64_t b) {
  return std::to_string(std::min(a, b)) + ":" + std::to_string(std::max(a, b));
}

}  // namespace

std::optional<ChatRow> find_chat(Database& db, int64_t id) {
  auto q = db.query("SELECT " CHAT_COLUMNS " FROM chats WHERE id = ?1");
  q.bind(1, id);
  if (!q.step()) return std::nullopt;
  return read_chat(q);
}

std::optional<ChatRow> find_direct_chat(Database& db, int64_t a, int64_t b) {
  auto q = db.query("SELECT " CHAT_COLUMNS " FROM chats WHERE direct_pair = ?1");
  q.bind(1, direct_pair(a, b));
  if (!q.step()) return std::nullopt;
  return read_chat(q);
}

void insert_chat(Database& db, const ChatRow& c) {
  auto q = db.query("INSERT INTO chats (" CHAT_COLUMNS ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  q.bind(1, c.id).bind(2, c.type).bind(3, c.name).bind(4, c.creator).bind(5, c.group_id).bind(6, c.created);
  q.bind(7, c.updated).bind(8, c.last_message_at).bind(9, c.last_message_preview).bind(10, c.deleted).run();
}

void insert_direct_chat(Database& db, const ChatRow& chat, int64_t a, int64_t b) {
  insert_chat(db, chat);
  db.query("UPDATE chats SET direct_pair = ?2 WHERE id = ?1").bind(1, chat.id).bind(2, direct_pair(a, b)).run();
  add_chat_member(db, chat.id, a, chat.created);
  if (b != a) add_chat_member(db, chat.id, b, chat.created);
}

void add_chat_member(Database& db, int64_t chat, int64_t user, int64_t now) {
  auto q = db.query("INSERT OR IGNORE INTO chat_members (chat, user, joined) VALUES (?1, ?2, ?3)");
  q.bind(1, chat).bind(2, user).bind(3, now).run();
}

bool is_chat_member(Database& db, int64_t chat, int64_t user) {
  auto q = db.query("SELECT 1 FROM chat_members WHERE chat = ?1 AND user = ?2 AND left_at IS NULL");
  q.bind(1, chat).bind(2, user);
  return q.step();
}

bool was_chat_member(Database& db, int64_t chat, int64_t user) {
  auto q = db.query("SELECT 1 FROM chat_members WHERE chat = ?1 AND user = ?2");
  q.bind(1, chat).bind(2, user);
  return q.step();
}

std::vector<ChatMemberRow> chat_members(Database& db, int64_t chat) {
  auto q = db.query(
      "SELECT chat, user, joined, last_read_at, last_read_message_id, muted, left_at FROM chat_members"
      " WHERE chat = ?1 ORDER BY joined, user");
  q.bind(1, chat);
  std::vector<ChatMemberRow> out;
  while (q.step()) {
    out.push_back(ChatMemberRow{q.integer(0), q.integer(1), q.integer(2), q.optional_integer(3),
                                q.optional_integer(4), q.integer(5) != 0, q.optional_integer(6)});
  }
  return out;
}

std::vector<int64_t> chat_member_ids(Database& db, int64_t chat) {
  auto q = db.query("SELECT user FROM chat_members WHERE chat = ?1 AND left_at IS NULL");
  q.bind(1, chat);
  return q.integers();
}

// A group's channels keep member rows too (the read marks of their readers), so
// they are told apart by their group, not by membership.
std::vector<ChatRow> member_chats_of(Database& db, int64_t user, int64_t limit, int64_t offset) {
  auto q = db.query("SELECT c.id, c.type, c.name, c.creator, c.group_id, c.created, c.updated, c.last_message_at,"
                    " c.last_message_preview, c.deleted FROM chats c JOIN chat_members m ON m.chat = c.id"
                    " WHERE m.user = ?1 AND m.left_at IS NULL AND c.group_id IS NULL AND c.deleted IS NULL"
                    " ORDER BY coalesce(c.last_message_at, c.created) DESC, c.id DESC LIMIT ?2 OFFSET ?3");
  q.bind(1, user).bind(2, limit).bind(3, offset);
  return read_chats(q);
}

std::vector<ChatRow> group_chats_of(Database& db, int64_t group) {
  auto q = db.query("SELECT " CHAT_COLUMNS " FROM chats WHERE group_id = ?1 AND deleted IS NULL ORDER BY id");
  q.bind(1, group);
  return read_chats(q);
}

int64_t count_group_chats(Database& db, int64_t group) {
  auto q = db.query("SELECT count(*) FROM chats WHERE group_id = ?1 AND deleted IS NULL");
  q.bind(1, group);
  q.step();
  return q.integer(0);
}

int64_t unread_count(Database& db, int64_t chat, int64_t user) {
  auto q = db.query(
      "SELECT count(*) FROM messages WHERE chat = ?1 AND author != ?2 AND deleted IS NULL AND id > coalesce("
      "(SELECT last_read_message_id FROM chat_members WHERE chat = ?1 AND user = ?2), 0)");
  q.bind(1, chat).bind(2, user);
  q.step();
  return q.integer(0);
}

void insert_message(Database& db, const MessageRow& m) {
  auto q = db.query("INSERT INTO messages (" MESSAGE_COLUMNS ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  q.bind(1, m.id).bind(2, m.chat).bind(3, m.author).bind(4, m.content).bind(5, m.reply_to).bind(6, m.created);
  q.bind(7, m.updated).bind(8, m.deleted).run();
  for (size_t i = 0; i < m.attachments.size(); ++i) {
    auto a = db.query("INSERT INTO message_attachments (message, position, file) VALUES (?1, ?2, ?3)");
    a.bind(1, m.id).bind(2, static_cast<int64_t>(i)).bind(3, m.attachments[i]).run();
  }
}

std::optional<MessageRow> find_message(Database& db, int64_t id) {
  auto q = db.query("SELECT " MESSAGE_COLUMNS " FROM messages WHERE id = ?1");
  q.bind(1, id);
  if (!q.step()) return std::nullopt;
  return read_message(db, q);
}

std::vector<MessageRow> messages_before(Database& db, int64_t chat, std::optional<int64_t> before, int64_t limit) {
  auto q = db.query("SELECT " MESSAGE_COLUMNS " FROM messages WHERE chat = ?1 AND deleted IS NULL"
                    " AND (?2 IS NULL OR id < ?2) ORDER BY id DESC LIMIT ?3");
  q.bind(1, chat).bind(2, before).bind(3, limit);
  return q.rows([&db](const Query& row) { return read_message(db, row); });
}

std::optional<MessageRow> latest_message(Database& db, int64_t chat) {
  auto q = db.query("SELECT " MESSAGE_COLUMNS " FROM messages WHERE chat = ?1 AND deleted IS NULL"
                    " ORDER BY id DESC LIMIT 1");
  q.bind(1, chat);
  if (!q.step()) return std::nullopt;
  return read_message(db, q);
}

// A reader reads a chat of no group as its member, and a group's channel as a member of the group.
std::vector<MessageRow> scan_readable_messages(Database& db, const MessageScan& scan,
                                               const std::function<bool(const MessageRow&)>& accept, size_t limit) {
  auto q = db.query(
      "SELECT " M_MESSAGE_COLUMNS " FROM messages m JOIN chats c ON c.id = m.chat"
      " WHERE m.deleted IS NULL AND c.deleted IS NULL AND (?2 IS NULL OR m.chat = ?2) AND (?3 IS NULL OR m.id < ?3)"
      " AND CASE WHEN c.group_id IS NULL"
      " THEN EXISTS (SELECT 1 FROM chat_members cm WHERE cm.chat = c.id AND cm.user = ?1 AND cm.left_at IS NULL)"
      " ELSE EXISTS (SELECT 1 FROM group_memberships gm WHERE gm.\"group\" = c.group_id AND gm.user = ?1) END"
      " ORDER BY m.id DESC");
  q.bind(1, scan.reader).bind(2, scan.chat).bind(3, scan.before);
  std::vector<MessageRow> out;
  while (out.size() < limit && q.step()) {
    auto m = read_message_columns(q);
    if (!accept(m)) continue;
    m.attachments = attachments_of(db, m.id);
    out.push_back(std::move(m));
  }
  return out;
}

void update_message_content(Database& db, int64_t id, const std::string& content, int64_t now) {
  db.query("UPDATE messages SET content = ?2, updated = ?3 WHERE id = ?1").bind(1, id).bind(2, content).bind(3, now).run();
}

void mark_message_deleted(Database& db, int64_t id, int64_t now) {
  db.query("UPDATE messages SET deleted = ?2, content = '' WHERE id = ?1").bind(1, id).bind(2, now).run();
  db.query("DELETE FROM message_attachments WHERE message = ?1").bind(1, id).run();
}

void set_last_message(Database& db, int64_t chat, int64_t at, const std::string& preview) {
  auto q = db.query("UPDATE chats SET last_message_at = ?2, last_message_preview = ?3 WHERE id = ?1");
  q.bind(1, chat).bind(2, at).bind(3, preview).run();
}

void clear_last_message(Database& db, int64_t chat) {
  db.query("UPDATE chats SET last_message_at = NULL, last_message_preview = NULL WHERE id = ?1").bind(1, chat).run();
}

void mark_read(Database& db, int64_t chat, int64_t user, int64_t message_id, int64_t now) {
  auto q = db.query(
      "INSERT INTO chat_members (chat, user, joined, last_read_at, last_read_message_id) VALUES (?1, ?2, ?4, ?4, ?3)"
      " ON CONFLICT (chat, user) DO UPDATE SET last_read_at = ?4,"
      " last_read_message_id = max(coalesce(last_read_message_id, 0), ?3)");
  q.bind(1, chat).bind(2, user).bind(3, message_id).bind(4, now).run();
}

}  // namespace kova::store
