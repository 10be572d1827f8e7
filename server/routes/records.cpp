/*
 * Builds the records sent to clients, one function per kind of stored row. The small helpers at
 * the top add a key when the optional holds a value, so a client sees a missing key instead of a
 * null. Larger records are put together from smaller ones: a chat event embeds a message record,
 * and a user list is made of user records. The functions read their arguments and nothing else, so
 * loading rows and checking access is the caller's part.
 */
#include "routes/records.h"

#include <cctype>

namespace kova::routes {
namespace {

using codec::Date;
using codec::Record;
using codec::Value;

// Tests for presence, not content: an empty string that is set is still sent.
void add_text(Record& record, const char* key, const std::optional<std::string>& text) {
  if (text) record.add(key, *text);
}

void add_date(Record& record, const char* key, const std::optional<int64_t>& ms) {
  if (ms) record.add(key, Date{*ms});
}

void add_id(Record& record, const char* key, const std::optional<int64_t>& id) {
  if (id) record.add(key, Value::id(*id));
}

}  // namespace

// Keeps the order and any duplicates of the input; an empty vector gives an empty list.
Value id_list(const std::vector<int64_t>& ids) {
  codec::List list;
  list.reserve(ids.size());
  for (int64_t id : ids) list.push_back(Value::id(id));
  return list;
}

Value user_record(const store::UserRow& u, UserView view) {
  Record r;
  r.add("bot", u.bot);
  r.add("groupLimit", Value::number(static_cast<double>(u.group_limit)));
  add_text(r, "chatColor", u.chat_color);
  r.add("id", Value::id(u.id));
  r.add("joined", Date{u.joined});
  r.add("live", false);
  add_text(r, "profilePicture", u.profile_picture);
  r.add("staff", u.staff);
  r.add("username", u.username);
  r.add("slug", u.slug);
  // Points and the post count travel as 64-bit integers through Value::id, whereas groupLimit
  // above is sent as a double. Clients see different types, so switching one changes the format.
  r.add("points", Value::id(u.points));
  r.add("postCount", Value::id(u.post_count));
  r.add("lastLogin", Date{u.last_login});
  r.add("lastSuper", Date{u.last_super});
  add_text(r, "name", u.name);
  add_text(r, "bio", u.bio);
  r.add("created", Date{u.created});
  add_date(r, "updated", u.updated);
  // Only the own-account view carries this preference. The view defaults to public_fields, so a
  // caller has to ask for it explicitly.
  if (view == UserView::own_account) r.add("dmPreference", u.dm_preference);
  return r;
}

Value user_list(const std::vector<store::UserRow>& users) {
  codec::List list;
  list.reserve(users.size());
  // Relies on the default view, so lists never carry dmPreference, not even for the caller's own
  // entry.
  for (const auto& user : users) list.push_back(user_record(user));
  return list;
}

Value chat_record(const store::ChatRow& c) {
  Record r;
  r.add("id", Value::id(c.id));
  r.add("type", c.type);
  add_text(r, "name", c.name);
  r.add("creator", Value::id(c.creator));
  add_id(r, "groupId", c.group_id);
  r.add("created", Date{c.created});
  add_date(r, "updated", c.updated);
  add_date(r, "lastMessageAt", c.last_message_at);
  add_text(r, "lastMessagePreview", c.last_message_preview);
  add_date(r, "deleted", c.deleted);
  return r;
}

Value chat_member_record(const store::ChatMemberRow& m) {
  Record r;
  r.add("chat", Value::id(m.chat));
  r.add("user", Value::id(m.user));
  r.add("joined", Date{m.joined});
  add_date(r, "lastReadAt", m.last_read_at);
  add_id(r, "lastReadMessageId", m.last_read_message_id);
  r.add("muted", m.muted);
  add_date(r, "left", m.left_at);
  return r;
}

Value message_record(const store::MessageRow& m) {
  Record r;
  r.add("id", Value::id(m.id));
  r.add("chat", Value::id(m.chat));
  r.add("author", Value::id(m.author));
  r.add("content", m.content);
  // No attachments means no key at all, not an empty list.
  if (!m.attachments.empty()) r.add("attachments", id_list(m.attachments));
  add_id(r, "replyTo", m.reply_to);
  r.add("created", Date{m.created});
  add_date(r, "updated", m.updated);
  add_date(r, "deleted", m.deleted);
  return r;
}

Value notification_record(const store::NotificationRow& n) {
  Record r;
  r.add("id", Value::id(n.id));
  r.add("user", Value::id(n.user));
  r.add("title", n.title);
  add_text(r, "subtitle", n.subtitle);
  r.add("body", n.body);
  r.add("icon", n.icon);
  add_text(r, "href", n.href);
  r.add("posted", Date{n.posted});
  add_date(r, "read", n.read);
  // The optional is tested, not the amount: a notification worth 0 points still sends 0, and one
  // without points sends no key.
  if (n.points) r.add("points", Value::number(static_cast<double>(*n.points)));
  if (n.quellum) r.add("quellum", Value::number(static_cast<double>(*n.quellum)));
  add_text(r, "type", n.type);
  // Extra key and text pairs go into a nested record, which is left out when there are none.
  if (!n.data.empty()) {
    Record data;
    for (const auto& [key, text] : n.data) data.add(key, text);
    r.add("data", std::move(data));
  }
  return r;
}

Value group_record(const store::GroupRow& g) {
  Record r;
  r.add("id", Value::id(g.id));
  r.add("slug", g.slug);
  std::string lower = g.slug;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes. A slug "ChessClub" gives "chessclub", while slug
  // itself keeps its capitals.
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  r.add("lowerSlug", lower);
  r.add("name", g.name);
  r.add("creator", Value::id(g.creator));
  r.add("owner", Value::id(g.owner));
  r.add("created", Date{g.created});
  r.add("private", g.is_private);
  add_text(r, "icon", g.icon);
  add_text(r, "background", g.background);
  add_date(r, "updated", g.updated);
  r.add("members", Value::id(g.members));
  return r;
}

Value group_membership_record(const store::GroupMembershipRow& m) {
  // Unlike message attachments, an empty permission list is still sent, so clients can read the
  // key without testing for it.
  codec::List permissions;
  for (const auto& p : m.permissions) permissions.push_back(p);
  Record r;
  r.add("group", Value::id(m.group));
  r.add("user", Value::id(m.user));
  r.add("created", Date{m.created});
  r.add("updated", Date{m.updated});
  r.add("permissions", std::move(permissions));
  return r;
}

Value game_record(const store::GameRow& g) {
  Record r;
  add_text(r, "background", g.background);
  // Game, developer and publisher ids are sent as doubles, not as 64-bit ids like those of users
  // and groups. A double holds whole numbers exactly up to 2^53.
  r.add("developer", Value::number(static_cast<double>(g.developer)));
  add_text(r, "homepage", g.homepage);
  add_text(r, "icon", g.icon);
  r.add("id", Value::number(static_cast<double>(g.id)));
  r.add("slug", g.slug);
  if (g.publisher) r.add("publisher", Value::number(static_cast<double>(*g.publisher)));
  add_text(r, "thumbnail", g.thumbnail);
  r.add("title", g.title);
  add_text(r, "description", g.description);
  r.add("status", g.status);
  r.add("nsfw", g.nsfw);
  r.add("created", Date{g.created});
  add_date(r, "updated", g.updated);
  r.add("public", g.is_public);
  return r;
}

// The type is copied as given and not checked against the fields that are set; whoever builds the
// event must fill in the ones that suit it.
Value chat_event_record(const ChatEvent& e) {
  Record r;
  r.add("type", e.type);
  if (e.message) r.add("message", message_record(*e.message));
  r.add("chatId", Value::id(e.chat_id));
  add_id(r, "userId", e.user_id);
  add_id(r, "messageId", e.message_id);
  return r;
}

// Acceptance is tested before the requester, since who asked no longer matters once accepted. For
// a pending row with requester 5, user 5 gets "youOffered" and the other side "theyOffered". The
// results are string literals, so nothing has to be freed.
const char* friendship_status(int64_t me, const std::optional<store::FriendshipRow>& friendship) {
  if (!friendship) return "none";
  if (friendship->accepted) return "befriended";
  return friendship->requester == me ? "youOffered" : "theyOffered";
}

}  // namespace kova::routes
