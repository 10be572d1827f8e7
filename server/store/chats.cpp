/*
 * Reads and writes chats, their members and their messages. Message ids stand for age: paging,
 * read marks and the newest message all compare ids, so a later message needs a larger id.
 * Attachments are rows of their own, fetched with a further query for each message returned. A
 * deleted message keeps its row: find_message still finds it, while the listings skip it.
 * Inserting, editing or deleting a message leaves the chat's last-message fields alone;
 * set_last_message and clear_last_message change those.
 */
#include "store/chats.h"

#include <algorithm>

namespace kova::store {
namespace {

std::vector<int64_t> attachments_of(Database& db, int64_t message) {
  auto q = db.query("SELECT file FROM message_attachments WHERE message = ?1 ORDER BY position");
  q.bind(1, message);
  return q.integers();
}

// The query must stand on a row selected with kMessagesTable's own column list, as the attachments
// are looked up by the id read from it.
MessageRow read_message(Database& db, const Query& q) {
  auto m = kMessagesTable.read(q);
  m.attachments = attachments_of(db, m.id);
  return m;
}

// The smaller id comes first, so users 12 and 7 give "7:12" whichever way round they are passed.
std::string direct_pair(int64_t a, int64_t b) {
  return std::to_string(std::min(a, b)) + ":" + std::to_string(std::max(a, b));
}

}  // namespace

std::optional<ChatRow> find_chat(Database& db, int64_t id) {
  static const std::string sql = kChatsTable.select("WHERE id = ?1");
  return kChatsTable.read_first(db.query(sql.c_str()).bind(1, id));
}

std::optional<ChatRow> find_direct_chat(Database& db, int64_t a, int64_t b) {
  static const std::string sql = kChatsTable.select("WHERE direct_pair = ?1");
  return kChatsTable.read_first(db.query(sql.c_str()).bind(1, direct_pair(a, b)));
}

void insert_chat(Database& db, const ChatRow& chat) {
  static const std::string sql = kChatsTable.insert();
  auto q = db.query(sql.c_str());
  kChatsTable.bind(q, chat).run();
}

void insert_direct_chat(Database& db, const ChatRow& chat, int64_t a, int64_t b) {
  insert_chat(db, chat);
  // The pair is not a column of kChatsTable, so insert_chat cannot write it; find_direct_chat
  // finds the chat only once this is set.
  db.query("UPDATE chats SET direct_pair = ?2 WHERE id = ?1").bind(1, chat.id).bind(2, direct_pair(a, b)).run();
  add_chat_member(db, chat.id, a, chat.created);
  // A chat with oneself gets a single member row.
  if (b != a) add_chat_member(db, chat.id, b, chat.created);
}

void add_chat_member(Database& db, int64_t chat, int64_t user, int64_t now) {
  // An existing member row is left as it is, with its joined time and read mark.
  static const std::string sql = kChatMembersTable.insert({}, " ON CONFLICT DO NOTHING");
  ChatMemberRow member;
  member.chat = chat;
  member.user = user;
  member.joined = now;
  auto q = db.query(sql.c_str());
  kChatMembersTable.bind(q, member).run();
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
  static const std::string sql = kChatMembersTable.select("WHERE chat = ?1 ORDER BY joined, user");
  auto q = db.query(sql.c_str());
  q.bind(1, chat);
  return kChatMembersTable.read_all(q);
}

std::vector<int64_t> chat_member_ids(Database& db, int64_t chat) {
  auto q = db.query("SELECT user FROM chat_members WHERE chat = ?1 AND left_at IS NULL");
  q.bind(1, chat);
  return q.integers();
}

// A group's channels keep member rows too (the read marks of their readers), so
// they are told apart by their group, not by membership.
std::vector<ChatRow> member_chats_of(Database& db, int64_t user, int64_t limit, int64_t offset) {
  // A chat without messages sorts by its creation time: created at 100, it falls between chats
  // last active at 120 and 90. The id settles ties, so equal times do not shuffle chats between
  // pages.
  static const std::string sql =
      "SELECT " + kChatsTable.list("c") +
      " FROM chats c JOIN chat_members m ON m.chat = c.id"
      " WHERE m.user = ?1 AND m.left_at IS NULL AND c.group_id IS NULL AND c.deleted IS NULL"
      " ORDER BY coalesce(c.last_message_at, c.created) DESC, c.id DESC LIMIT ?2 OFFSET ?3";
  auto q = db.query(sql.c_str());
  q.bind(1, user).bind(2, limit).bind(3, offset);
  return kChatsTable.read_all(q);
}

std::vector<ChatRow> group_chats_of(Database& db, int64_t group) {
  static const std::string sql = kChatsTable.select("WHERE group_id = ?1 AND deleted IS NULL ORDER BY id");
  auto q = db.query(sql.c_str());
  q.bind(1, group);
  return kChatsTable.read_all(q);
}

int64_t count_group_chats(Database& db, int64_t group) {
  auto q = db.query("SELECT count(*) FROM chats WHERE group_id = ?1 AND deleted IS NULL");
  q.bind(1, group);
  q.step();
  return q.integer(0);
}

int64_t unread_count(Database& db, int64_t chat, int64_t user) {
  // Without a member row or a read mark, the mark counts as 0. With a mark of 10 and messages 9,
  // 11 and 12, the last one the user's own, the count is 1.
  auto q = db.query(
      "SELECT count(*) FROM messages WHERE chat = ?1 AND author != ?2 AND deleted IS NULL AND id > coalesce("
      "(SELECT last_read_message_id FROM chat_members WHERE chat = ?1 AND user = ?2), 0)");
  q.bind(1, chat).bind(2, user);
  q.step();
  return q.integer(0);
}

void insert_message(Database& db, const MessageRow& m) {
  static const std::string sql = kMessagesTable.insert();
  auto q = db.query(sql.c_str());
  kMessagesTable.bind(q, m).run();
  // The index becomes the position that attachments_of sorts by, so the files come back in the
  // order given.
  for (size_t i = 0; i < m.attachments.size(); ++i) {
    auto a = db.query("INSERT INTO message_attachments (message, position, file) VALUES (?1, ?2, ?3)");
    a.bind(1, m.id).bind(2, static_cast<int64_t>(i)).bind(3, m.attachments[i]).run();
  }
}

std::optional<MessageRow> find_message(Database& db, int64_t id) {
  static const std::string sql = kMessagesTable.select("WHERE id = ?1");
  auto q = db.query(sql.c_str());
  q.bind(1, id);
  if (!q.step()) return std::nullopt;
  return read_message(db, q);
}

std::vector<MessageRow> messages_before(Database& db, int64_t chat, std::optional<int64_t> before, int64_t limit) {
  // An absent before is bound as NULL, which switches the id condition off. To page back, pass the
  // id of the last message returned.
  static const std::string sql = kMessagesTable.select(
      "WHERE chat = ?1 AND deleted IS NULL AND (?2 IS NULL OR id < ?2) ORDER BY id DESC LIMIT ?3");
  auto q = db.query(sql.c_str());
  q.bind(1, chat).bind(2, before).bind(3, limit);
  return q.rows([&db](const Query& row) { return read_message(db, row); });
}

std::optional<MessageRow> latest_message(Database& db, int64_t chat) {
  static const std::string sql = kMessagesTable.select("WHERE chat = ?1 AND deleted IS NULL ORDER BY id DESC LIMIT 1");
  auto q = db.query(sql.c_str());
  q.bind(1, chat);
  if (!q.step()) return std::nullopt;
  return read_message(db, q);
}

// A reader reads a chat of no group as its member, and a group's channel as a member of the group.
std::vector<MessageRow> scan_readable_messages(Database& db, const MessageScan& scan,
                                               const std::function<bool(const MessageRow&)>& accept, size_t limit) {
  // The CASE applies one rule per chat: in a group's channel a member row, which may be there just
  // for a read mark, gives no access.
  static const std::string sql =
      "SELECT " + kMessagesTable.list("m") +
      " FROM messages m JOIN chats c ON c.id = m.chat"
      " WHERE m.deleted IS NULL AND c.deleted IS NULL AND (?2 IS NULL OR m.chat = ?2) AND (?3 IS NULL OR m.id < ?3)"
      " AND CASE WHEN c.group_id IS NULL"
      " THEN EXISTS (SELECT 1 FROM chat_members cm WHERE cm.chat = c.id AND cm.user = ?1 AND cm.left_at IS NULL)"
      " ELSE EXISTS (SELECT 1 FROM group_memberships gm WHERE gm.\"group\" = c.group_id AND gm.user = ?1) END"
      " ORDER BY m.id DESC";
  auto q = db.query(sql.c_str());
  q.bind(1, scan.reader).bind(2, scan.chat).bind(3, scan.before);
  std::vector<MessageRow> out;
  // The size is checked before stepping, so no row is fetched past the last accepted one. With
  // limit 2 and messages 9, 8, 7 and 6, of which 8 is refused, the result is 9 and 7, and 6 is not
  // read.
  while (out.size() < limit && q.step()) {
    auto m = kMessagesTable.read(q);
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
  // The insert serves a first read; on an existing row only the two read fields change, so joined,
  // muted and left_at stay. The mark does not move back: at 20, a call with 15 leaves 20 but still
  // renews last_read_at. The coalesce is needed because SQLite's max of two values is NULL when
  // either one is.
  static const std::string sql = kChatMembersTable.insert(
      {}, " ON CONFLICT (chat, user) DO UPDATE SET last_read_at = excluded.last_read_at,"
          " last_read_message_id = max(coalesce(last_read_message_id, 0), excluded.last_read_message_id)");
  ChatMemberRow reader;
  reader.chat = chat;
  reader.user = user;
  reader.joined = now;
  reader.last_read_at = now;
  reader.last_read_message_id = message_id;
  auto q = db.query(sql.c_str());
  kChatMembersTable.bind(q, reader).run();
}

}  // namespace kova::store
