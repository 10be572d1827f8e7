// Chats (direct chats, chats of a few people, group channels) and their messages.
#include "routes/chat_access.h"
#include "routes/fields.h"
#include "routes/media.h"
#include "routes/notify.h"
#include "routes/records.h"
#include "routes/route_error.h"
#include "routes/route_table.h"
#include "store/users.h"

namespace kova::routes {
namespace {

// Fields::lines counts code points, not bytes, so 2000 four-byte characters, 8000 bytes in all,
// still fit.
constexpr size_t kMaxContent = 2000;
constexpr size_t kMaxAttachments = 10;
constexpr size_t kPreviewLength = 100;

// The first 100 characters, never cutting a character in two.
std::string preview_of(const std::string& content) {
  size_t characters = 0;
  for (size_t i = 0; i < content.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character, so only the first byte of each character is
    // counted.
    if ((static_cast<unsigned char>(content[i]) & 0xc0) == 0x80) continue;
    // The count is compared before it is raised: the first byte of the 101st character finds 100,
    // and the cut falls just before it. Text of exactly 100 characters never gets here and is
    // returned whole.
    if (characters++ == kPreviewLength) return content.substr(0, i);
  }
  return content;
}

// The other user of a direct chat: a bare identifier or a record holding `user`.
int64_t chat_partner(const codec::Value& request) {
  if (request.is<codec::Record>()) return Fields(request).id("user");
  return read_id(request);
}

// The chat list shows the newest message that is still there.
void refresh_last_message(Context& ctx, int64_t chat) {
  // Call this after the message row has changed and within the same transaction, so that the
  // lookup sees the edit or deletion and the preview is committed along with it.
  const auto latest = store::latest_message(ctx.db, chat);
  if (!latest) return store::clear_last_message(ctx.db, chat);
  store::set_last_message(ctx.db, chat, latest->created, preview_of(latest->content));
}

// Asking again for the same partner returns the chat that exists instead of making a second one.
// That lookup comes before the refusal check, so a refusal only prevents new chats and never hides
// an old one.
RouteReply create_chat(Context& ctx, const RouteCall& call) {
  const auto other = store::find_user(ctx.db, chat_partner(call.request));
  if (!other) fail(404);
  if (auto existing = store::find_direct_chat(ctx.db, call.user(), other->id)) return {chat_record(*existing), {}};
  if (auto refusal = direct_chat_refusal(ctx, *other, call.user())) fail(403, *refusal);
  const auto me = store::find_user(ctx.db, call.user());
  // The chat and its notification are written in one transaction.
  store::Transaction tx(ctx.db);
  store::ChatRow chat;
  chat.id = ctx.new_id();
  chat.type = "dm";
  chat.creator = call.user();
  chat.created = ctx.now();
  store::insert_direct_chat(ctx.db, chat, call.user(), other->id);
  std::vector<store::NotificationRow> notes;
  // Someone who opens a chat with themselves is not notified; `notes` then stays empty.
  if (other->id != call.user()) {
    notes.push_back(store_notification(ctx, {other->id, "New chat", me->username + " started a chat with you.",
                                             "/icons/chat.svg", chat_path(chat.id), "newChat",
                                             {{"name", me->username}}}));
  }
  tx.commit();
  // Published only after the commit, so nobody is told of a chat that was not stored.
  publish_notifications(ctx, notes);
  return {chat_record(chat), {}};
}

// Makes three store calls for each chat (members, users, unread count), so a full page of 50 chats
// costs 150 on top of the list itself.
codec::Value chat_entry(Context& ctx, const store::ChatRow& chat, int64_t user) {
  const auto members = store::chat_members(ctx.db, chat.id);
  codec::List member_records;
  std::vector<int64_t> member_ids;
  for (const auto& member : members) {
    member_records.push_back(chat_member_record(member));
    member_ids.push_back(member.user);
  }
  codec::Record entry;
  entry.add("chat", chat_record(chat));
  entry.add("members", std::move(member_records));
  entry.add("users", user_list(store::find_users(ctx.db, member_ids)));
  entry.add("unreadCount", codec::Value::number(static_cast<double>(store::unread_count(ctx.db, chat.id, user))));
  return entry;
}

RouteReply list_chats(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  // A missing limit means 50, which is also the maximum. A value outside 1 to 50 fails with 400
  // and is not clamped.
  const auto limit = fields.optional_integer("limit", 1, 50).value_or(50);
  const auto offset = fields.optional_integer("offset", 0, INT32_MAX).value_or(0);
  codec::List entries;
  for (const auto& chat : store::member_chats_of(ctx.db, call.user(), limit, offset)) {
    entries.push_back(chat_entry(ctx, chat, call.user()));
  }
  return {codec::Record().add("chats", std::move(entries)), {}};
}

// Oldest first; hasMore tells whether older messages remain. Deleted messages
// are left out of every page, so they stay gone after a reload.
RouteReply list_chat_messages(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto chat = readable_chat(ctx, fields.id("chat"), call.user());
  const auto before = fields.optional_id("before");
  const auto limit = fields.optional_integer("limit", 1, 100).value_or(50);
  // Fetches one row more than the page needs. With a limit of 50, a 51st row proves that older
  // messages remain, without a separate count.
  auto rows = store::messages_before(ctx.db, chat.id, before, limit + 1);
  const bool has_more = static_cast<int64_t>(rows.size()) > limit;
  // Rows arrive newest first, so the extra row at the back is the oldest; it is dropped here and
  // left for a later page.
  if (has_more) rows.pop_back();
  codec::List messages;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) messages.push_back(message_record(*row));
  return {codec::Record().add("messages", std::move(messages)).add("hasMore", has_more), {}};
}

// A target that is unknown, deleted or in another chat gets the same 404, so the answer does not
// reveal that a message exists elsewhere.
void check_reply_target(Context& ctx, const std::optional<int64_t>& reply_to, int64_t chat) {
  if (!reply_to) return;
  const auto target = store::find_message(ctx.db, *reply_to);
  if (!target || target->chat != chat || target->deleted) fail(404);
}

RouteReply send_chat_message(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto chat = readable_chat(ctx, fields.id("chat"), call.user());
  store::MessageRow message;
  // At least one character is required even when the message has attachments.
  message.content = fields.lines("content", 1, kMaxContent);
  message.attachments = fields.optional_id_list("attachments", kMaxAttachments).value_or(std::vector<int64_t>{});
  check_message_attachments(ctx, message.attachments, call.user());
  message.reply_to = fields.optional_id("replyTo");
  check_reply_target(ctx, message.reply_to, chat.id);
  message.id = ctx.new_id();
  message.chat = chat.id;
  message.author = call.user();
  message.created = ctx.now();
  // All checks on the request are done by now, so bad input fails before anything is written.
  store::Transaction tx(ctx.db);
  store::insert_message(ctx.db, message);
  // This message is the newest, so the preview can be set directly without the lookup that
  // refresh_last_message makes.
  store::set_last_message(ctx.db, chat.id, message.created, preview_of(message.content));
  // Moves the author's own read position to the new message, so that sending also counts as
  // reading.
  store::mark_read(ctx.db, chat.id, call.user(), message.id, message.created);
  tx.commit();
  publish_chat_event(ctx, chat, chat_event_record({"new", chat.id, message, call.user(), message.id}));
  return {message_record(message), {}};
}

// A message that is not deleted, of a chat the caller reads, written by the caller.
std::pair<store::ChatRow, store::MessageRow> own_message(Context& ctx, const RouteCall& call, int64_t message_id) {
  auto message = store::find_message(ctx.db, message_id);
  if (!message || message->deleted) fail(404);
  // Access to the chat is checked before authorship, so the 403 below is only given to callers who
  // can read the chat.
  auto chat = readable_chat(ctx, message->chat, call.user());
  if (message->author != call.user()) fail(403);
  return {std::move(chat), std::move(*message)};
}

RouteReply edit_chat_message(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  auto [chat, message] = own_message(ctx, call, fields.id("messageId"));
  // `message` is a copy of the row. It is changed along with the database so that the event and
  // the reply carry the new text without a second read.
  message.content = fields.lines("content", 1, kMaxContent);
  message.updated = ctx.now();
  store::Transaction tx(ctx.db);
  store::update_message_content(ctx.db, message.id, message.content, *message.updated);
  // The edited message may be the one the chat list shows. After an edit to an older message this
  // finds the same latest message as before.
  refresh_last_message(ctx, chat.id);
  tx.commit();
  publish_chat_event(ctx, chat, chat_event_record({"edit", chat.id, message, call.user(), message.id}));
  return {message_record(message), {}};
}

RouteReply delete_chat_message(Context& ctx, const RouteCall& call) {
  const auto [chat, message] = own_message(ctx, call, read_id(call.request));
  store::Transaction tx(ctx.db);
  // The row stays and is only marked, so every lookup that must ignore deleted messages has to
  // test for the mark, as own_message does.
  store::mark_message_deleted(ctx.db, message.id, ctx.now());
  refresh_last_message(ctx, chat.id);
  tx.commit();
  // The event names the deleted message by its id and carries no content.
  publish_chat_event(ctx, chat, chat_event_record({"delete", chat.id, std::nullopt, call.user(), message.id}));
  return {};
}

RouteReply mark_chat_read(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto chat = readable_chat(ctx, fields.id("chat"), call.user());
  const auto message = store::find_message(ctx.db, fields.id("messageId"));
  // Unlike replying or editing, this accepts a deleted message: it still marks a position in the
  // chat up to which the user has read.
  if (!message || message->chat != chat.id) fail(404);
  store::mark_read(ctx.db, chat.id, call.user(), message->id, ctx.now());
  publish_chat_event(ctx, chat, chat_event_record({"read", chat.id, std::nullopt, call.user(), message->id}));
  return {};
}

}  // namespace

void add_chat_routes(RouteTable& table) {
  table.add("createChat", create_chat);
  table.add("listChats", list_chats);
  table.add("listChatMessages", list_chat_messages);
  table.add("sendChatMessage", send_chat_message);
  table.add("editChatMessage", edit_chat_message);
  table.add("deleteChatMessage", delete_chat_message);
  table.add("markChatRead", mark_chat_read);
}

}  // namespace kova::routes
