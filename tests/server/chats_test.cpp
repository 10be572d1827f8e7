// Who may read and write which chat, and what the message routes answer.
#include "service_fixture.h"
#include "store/chats.h"
#include "store/post_files.h"
#include "store/groups.h"

namespace kova::testing {
namespace {

// The chat routes are exercised as nova, pixel and rune, with each test starting from one direct
// chat between nova and pixel and with rune as the stranger. The send and list helpers aim at that
// chat through the shared chat member, which a test may point at another chat. Most tests write
// through one route and read back through another, often as the other person, so they check what
// was stored and not just the reply. Rows are written directly to the database for groups, files
// and departures.
class Chats : public ThreePeopleFixture {
 protected:
  int64_t chat = 0;

  void SetUp() override {
    ThreePeopleFixture::SetUp();
    const auto created = post("createChat", codec::Value::id(pixel), nova_session);
    // A fatal failure in SetUp makes GoogleTest pass over the test body, so no test goes on with a
    // chat id of 0.
    ASSERT_EQ(created.status, 200);
    chat = id(*created.body, "id");
  }

  // An in_chat of 0 stands for the fixture's chat, so this helper cannot address a chat with id 0.
  Reply send(const std::string& session, const std::string& content, int64_t in_chat = 0) {
    return post("sendChatMessage", codec::Record().add("chat", codec::Value::id(in_chat ? in_chat : chat)).add("content", content),
                session);
  }

  // Without before the request has no such key and the newest page is answered; with it, the page
  // ends just before that message.
  Reply list(const std::string& session, std::optional<int64_t> before = std::nullopt, double limit = 50) {
    codec::Record request;
    request.add("chat", codec::Value::id(chat)).add("limit", limit);
    if (before) request.add("before", codec::Value::id(*before));
    return post("listChatMessages", request, session);
  }
};

TEST_F(Chats, DirectChatIsSharedAndStartedOnce) {
  // Pixel asks from the other side, and in the record form instead of the bare id used by SetUp.
  // Both forms are accepted and lead to the same chat, whoever opened it.
  const auto again = post("createChat", codec::Record().add("user", codec::Value::id(nova)), pixel_session);
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(id(*again.body, "id"), chat);
  EXPECT_EQ(text(*again.body, "type"), "dm");
  EXPECT_EQ(post("createChat", codec::Value::id(987654321), nova_session).status, 404);
}

TEST_F(Chats, DirectMessagePreferenceIsHonoured) {
  const auto closed = add_user("closed", "closed");
  const auto picky = add_user("picky", "friends");
  const auto refused = post("createChat", codec::Value::id(closed), nova_session);
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.reason, "This user does not accept direct messages");
  // Both preferences refuse, but with different reasons, so the sender can tell that friendship
  // would help here.
  EXPECT_EQ(post("createChat", codec::Value::id(picky), nova_session).reason,
            "This user accepts direct messages from friends only");

  const auto picky_session = sign_in("picky");
  ASSERT_EQ(post("createFriendRequest", codec::Value::id(picky), nova_session).status, 200);
  EXPECT_EQ(post("createChat", codec::Value::id(picky), nova_session).status, 403) << "a pending request is no friendship";
  // The request is named by the person who sent it, nova, and not by an id of its own.
  ASSERT_EQ(post("acceptFriendRequest", codec::Value::id(nova), picky_session).status, 200);
  EXPECT_EQ(post("createChat", codec::Record().add("user", codec::Value::id(picky)), nova_session).status, 200);
}

TEST_F(Chats, OnlyMembersReadAndWrite) {
  ASSERT_EQ(send(nova_session, "hello").status, 200);
  // to someone never in it the chat is not there at all
  EXPECT_EQ(send(rune_session, "let me in").status, 404);
  EXPECT_EQ(list(rune_session).status, 404);
  EXPECT_EQ(post("markChatRead", codec::Record().add("chat", codec::Value::id(chat)).add("messageId", codec::Value::id(1)), rune_session).status, 404);
  EXPECT_EQ(send(nova_session, "hello", 42).status, 404);

  // A member who left is an outsider from then on.
  db->query("UPDATE chat_members SET left_at = ?3 WHERE chat = ?1 AND user = ?2").bind(1, chat).bind(2, pixel).bind(3, clock).run();
  // Leaving sets left_at and keeps the membership row. That is why pixel gets 403 with a reason,
  // while rune, who has no row for this chat, gets 404.
  const auto left = send(pixel_session, "still here?");
  EXPECT_EQ(left.status, 403);
  EXPECT_EQ(left.reason, "Not a member of this chat");
  EXPECT_EQ(list(pixel_session).status, 403);
  EXPECT_EQ(field(*list(nova_session).body, "messages").get<codec::List>()->size(), 1u) << "the refused message is not stored";
}

TEST_F(Chats, OnlyTheAuthorEditsOrDeletes) {
  const auto sent = send(nova_session, "first draft");
  const auto message = id(*sent.body, "id");
  const auto edit = [&](const std::string& session, const std::string& content) {
    return post("editChatMessage", codec::Record().add("messageId", codec::Value::id(message)).add("content", content), session);
  };
  // Pixel may read the message but did not write it, hence 403.
  EXPECT_EQ(edit(pixel_session, "hijacked").status, 403);
  EXPECT_EQ(edit(rune_session, "hijacked").status, 404) << "rune was never in the chat";
  EXPECT_EQ(post("deleteChatMessage", codec::Value::id(message), pixel_session).status, 403);
  EXPECT_EQ(post("deleteChatMessage", codec::Value::id(message), rune_session).status, 404);

  const auto edited = edit(nova_session, "final");
  ASSERT_EQ(edited.status, 200);
  EXPECT_EQ(text(*edited.body, "content"), "final");
  EXPECT_TRUE(field(*edited.body, "updated").is<codec::Date>());
  // Read as pixel: the edit has to reach the other member and replace the message, so the page
  // still holds one entry.
  const auto page = *field(*list(pixel_session).body, "messages").get<codec::List>();
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(text(page[0], "content"), "final");
}

TEST_F(Chats, ADeletedMessageLeavesNoTrace) {
  // Pixel's earlier message gives the chat preview something to fall back on once the secret is
  // deleted. Being pixel's own, it also does not count as unread.
  send(pixel_session, "the plan stays");
  const auto secret = id(*send(nova_session, "my secret plan").body, "id");
  ASSERT_EQ(post("deleteChatMessage", codec::Value::id(secret), nova_session).status, 200);

  const auto page = *field(*list(pixel_session).body, "messages").get<codec::List>();
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(text(page[0], "content"), "the plan stays");
  const auto entries = *field(*post("listChats", codec::Record(), pixel_session).body, "chats").get<codec::List>();
  EXPECT_EQ(text(field(entries[0], "chat"), "lastMessagePreview"), "the plan stays");
  // Nova's message would have counted as unread; its deletion has to take it out of the count as
  // well.
  EXPECT_EQ(field(entries[0], "unreadCount"), codec::Value::number(0));

  // Once deleted, the message is unknown even to its author: editing it, deleting it again and
  // replying to it all answer 404.
  const auto again = post("editChatMessage", codec::Record().add("messageId", codec::Value::id(secret)).add("content", "back"), nova_session);
  EXPECT_EQ(again.status, 404);
  EXPECT_EQ(post("deleteChatMessage", codec::Value::id(secret), nova_session).status, 404);
  const auto reply = codec::Record().add("chat", codec::Value::id(chat)).add("content", "re").add("replyTo", codec::Value::id(secret));
  EXPECT_EQ(post("sendChatMessage", reply, pixel_session).status, 404);
}

// Pages of `limit` walked back to the start: every page but the last is full
// and says there is more, and together they hold exactly the messages left.
TEST_F(Chats, PagingSkipsDeletedMessagesAndStaysExact) {
  // The numbers in deleted are positions in sending order, counted from 0.
  struct Case {
    int messages;
    std::vector<int> deleted;
    double limit;
  };
  // In the first case messages 0 to 6 are sent and 4 is deleted. The first page must be 3, 5, 6
  // and the second 0, 1, 2 with nothing more. Taking the last three rows and then dropping the
  // deleted one would give a page of two. In the second case 1, 2, 3 fill the page, and the
  // deleted 0 must not make it claim that more follows.
  const std::vector<Case> cases = {
      {7, {4}, 3},        // the deleted message sits at the first page's edge
      {4, {0}, 3},        // the only older message is deleted: no more pages
      {6, {3, 4, 5}, 2},  // the newest messages are all deleted
      {5, {2}, 2},
  };
  int partner = 0;
  for (const auto& c : cases) {
    // Each case gets a new partner and so an empty chat. It is stored in the member because send
    // and list read the chat from there.
    chat = id(*post("createChat", codec::Value::id(add_user("partner" + std::to_string(++partner))), nova_session).body, "id");
    std::vector<int64_t> kept;
    for (int i = 0; i < c.messages; ++i) {
      const auto message = id(*send(nova_session, "m" + std::to_string(i)).body, "id");
      const bool gone = std::find(c.deleted.begin(), c.deleted.end(), i) != c.deleted.end();
      if (gone) {
        ASSERT_EQ(post("deleteChatMessage", codec::Value::id(message), nova_session).status, 200);
      } else {
        kept.push_back(message);
      }
    }
    std::vector<int64_t> seen;
    std::optional<int64_t> before;
    for (bool more = true; more;) {
      const auto reply = list(nova_session, before, c.limit);
      ASSERT_EQ(reply.status, 200);
      const auto page = *field(*reply.body, "messages").get<codec::List>();
      more = field(*reply.body, "hasMore") == codec::Value(true);
      // A short page is allowed only as the last one, so fullness is required just while more is
      // promised.
      if (more) {
        EXPECT_EQ(page.size(), static_cast<size_t>(c.limit)) << "case " << partner;
      }
      // An empty page leaves before unchanged, so if it also promised more, the same request would
      // repeat forever. The assertion ends the test instead.
      ASSERT_FALSE(page.empty() && more);
      std::vector<int64_t> ids;
      for (const auto& m : page) ids.push_back(id(m, "id"));
      // Pages arrive from newest to oldest, but each runs oldest first. Putting every page in
      // front of the earlier ones yields sending order, which can be compared with kept directly.
      seen.insert(seen.begin(), ids.begin(), ids.end());
      // The oldest message of this page becomes the bound for the next one. It is excluded there,
      // so no message is seen twice.
      if (!page.empty()) before = ids.front();
    }
    EXPECT_EQ(seen, kept) << "case " << partner;
  }
}

TEST_F(Chats, ContentRoundTripsExactly) {
  // Emoji (four bytes each, two UTF-16 units in the interface), Hebrew and
  // Arabic with a direction mark, a combining accent and markup: 2000
  // characters in all.
  const std::vector<std::pair<std::string, size_t>> pieces = {
      {"\xf0\x9f\x98\x80", 1}, {"\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", 4}, {"\xe2\x80\x8f", 1},
      {"\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7", 5}, {"e\xcc\x81", 2}, {"<b>x</b>", 8}};
  std::string content;
  size_t characters = 0;
  // The longest piece has 8 characters, so stopping when fewer than 8 remain keeps the text within
  // 2000. One round of all six pieces adds 21 characters; 95 rounds make 1995, and five dots fill
  // the rest.
  for (size_t i = 0; characters + 8 <= 2000; i = (i + 1) % pieces.size()) {
    content += pieces[i].first;
    characters += pieces[i].second;
  }
  content += std::string(2000 - characters, '.');
  // ten images of nova's, uploaded and not attached anywhere yet
  codec::List attachments;
  for (int i = 1; i <= 10; ++i) {
    store::FileRow file;
    file.id = ctx->new_id();
    file.creator = nova;
    file.type = "image/png";
    file.supertype = "image";
    file.host = "local";
    file.host_id = "picture-" + std::to_string(i);
    file.status = "ready";
    file.created = clock;
    store::insert_file(*db, file);
    attachments.push_back(codec::Value::id(file.id));
  }
  const auto sent = post("sendChatMessage",
                         codec::Record().add("chat", codec::Value::id(chat)).add("content", content).add("attachments", attachments),
                         nova_session);
  ASSERT_EQ(sent.status, 200);
  EXPECT_EQ(text(*sent.body, "content"), content);
  const auto page = *field(*list(pixel_session).body, "messages").get<codec::List>();
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(text(page[0], "content"), content);
  // The attachments have to come back in the order in which they were sent.
  EXPECT_EQ(field(page[0], "attachments"), codec::Value(attachments));
  // One character more makes 2001 and is refused, which shows that the text above was exactly at
  // the limit.
  EXPECT_EQ(send(nova_session, content + ".").status, 400);
}

TEST_F(Chats, MessagesPageBackwardsOldestFirst) {
  std::vector<int64_t> sent;
  // The two members take turns, so paging is checked over messages from both authors.
  for (int i = 0; i < 5; ++i) sent.push_back(id(*send(i % 2 ? pixel_session : nova_session, "m" + std::to_string(i)).body, "id"));
  // With five messages and a limit of 3, the page holds m2, m3 and m4, oldest first, and m0 and m1
  // are still to come.
  const auto newest = list(nova_session, std::nullopt, 3);
  auto page = *field(*newest.body, "messages").get<codec::List>();
  ASSERT_EQ(page.size(), 3u);
  EXPECT_EQ(id(page[0], "id"), sent[2]);
  EXPECT_EQ(id(page[2], "id"), sent[4]);
  EXPECT_EQ(field(*newest.body, "hasMore"), codec::Value(true));

  // Message m2 is excluded as the bound, which leaves m0 and m1: fewer than the limit, and nothing
  // beyond them.
  const auto older = list(nova_session, sent[2], 3);
  page = *field(*older.body, "messages").get<codec::List>();
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(id(page[0], "id"), sent[0]);
  EXPECT_EQ(field(*older.body, "hasMore"), codec::Value(false));
}

TEST_F(Chats, ListChatsShowsMembersAndUnreadCounts) {
  send(nova_session, "one");
  const auto last = id(*send(nova_session, "two").body, "id");
  auto entries = *field(*post("listChats", codec::Record(), pixel_session).body, "chats").get<codec::List>();
  ASSERT_EQ(entries.size(), 1u);
  // Both messages are nova's, so both are unread for pixel.
  EXPECT_EQ(field(entries[0], "unreadCount"), codec::Value::number(2));
  EXPECT_EQ(field(entries[0], "users").get<codec::List>()->size(), 2u);
  EXPECT_EQ(text(field(entries[0], "chat"), "lastMessagePreview"), "two");

  // Marking the last message as read covers the earlier one too, which takes the count from 2 to 0
  // in one call.
  ASSERT_EQ(post("markChatRead", codec::Record().add("chat", codec::Value::id(chat)).add("messageId", codec::Value::id(last)), pixel_session).status, 200);
  entries = *field(*post("listChats", codec::Record(), pixel_session).body, "chats").get<codec::List>();
  EXPECT_EQ(field(entries[0], "unreadCount"), codec::Value::number(0));
  // Someone with no chats gets an empty list and not an error.
  EXPECT_TRUE(field(*post("listChats", codec::Record(), rune_session).body, "chats").get<codec::List>()->empty());
}

TEST_F(Chats, BadMessagesAreRefusedWholly) {
  // Each request breaks one rule. The text may not be empty, longer than 2000 characters or
  // invalid UTF-8, and the eleven attachments are one more than the ten accepted in the round-trip
  // test. The chat has to be sent as an id value: a double holds whole numbers exactly only up to
  // 2^53, so a large 64-bit id could change on the way. The last two lack the chat and the record
  // itself.
  const std::vector<codec::Value> bad = {
      codec::Record().add("chat", codec::Value::id(chat)).add("content", ""),
      codec::Record().add("chat", codec::Value::id(chat)).add("content", std::string(2001, 'a')),
      codec::Record().add("chat", codec::Value::number(static_cast<double>(chat))).add("content", "id as a plain number"),
      codec::Record().add("chat", codec::Value::id(chat)).add("content", std::string("\xff\xfe", 2)),
      codec::Record().add("chat", codec::Value::id(chat)).add("content", "x").add("attachments", codec::List(11, codec::Value::id(1))),
      codec::Record().add("content", "no chat"),
      codec::List{},
  };
  for (const auto& request : bad) EXPECT_EQ(post("sendChatMessage", request, nova_session).status, 400);
  // A refusal has to come before anything is stored, so the chat is still empty after all seven
  // requests.
  EXPECT_TRUE(field(*list(nova_session).body, "messages").get<codec::List>()->empty());
  EXPECT_EQ(send(nova_session, std::string(2000, 'a')).status, 200);
  // 2000 characters, not bytes.
  std::string accents;
  // The accented letter takes two bytes in UTF-8, so this text is 4000 bytes long and still within
  // the limit.
  for (int i = 0; i < 2000; ++i) accents += "\xc3\xa9";
  EXPECT_EQ(send(nova_session, accents).status, 200);
}

TEST_F(Chats, GroupChannelsBelongToGroupMembers) {
  store::GroupRow group;
  group.id = ctx->new_id();
  group.slug = "owls";
  group.name = "Owls";
  group.creator = group.owner = nova;
  group.created = clock;
  store::insert_group(*db, group);
  // The group row names nova as owner, and the memberships are rows of their own. Rune gets none
  // and stays outside.
  store::insert_group_membership(*db, {group.id, nova, {"read", "write"}, clock, clock});
  store::insert_group_membership(*db, {group.id, pixel, {"read", "write"}, clock, clock});
  const auto create = [&](const std::string& session) {
    return post("createGroupChat", codec::Record().add("groupId", codec::Value::id(group.id)).add("name", "general"), session);
  };
  // Pixel may read and write in the group but does not own it, and that is not enough to create a
  // channel.
  EXPECT_EQ(create(pixel_session).status, 403);
  const auto created = create(nova_session);
  ASSERT_EQ(created.status, 200);
  const auto channel = id(*created.body, "id");
  EXPECT_EQ(send(pixel_session, "hi owls", channel).status, 200);
  // A channel answers an outsider with 403, unlike a direct chat, which answers 404.
  EXPECT_EQ(send(rune_session, "hi owls", channel).status, 403);

  const auto listed = post("listGroupChats", codec::Record().add("groupId", codec::Value::id(group.id)), pixel_session);
  EXPECT_EQ(field(*listed.body, "chats").get<codec::List>()->size(), 1u);
  // Pixel sees the channel in the list but is told that managing it is not allowed, in line with
  // the refused creation above.
  EXPECT_EQ(field(*listed.body, "canManage"), codec::Value(false));
  const auto mine = post("listGroupsImIn", codec::Record(), pixel_session);
  EXPECT_EQ(field(*mine.body, "groups").get<codec::List>()->size(), 1u);
  // Writing in a channel keeps a read mark for pixel; the channel is still no chat of pixel's own.
  const auto own = *field(*post("listChats", codec::Record(), pixel_session).body, "chats").get<codec::List>();
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(id(field(own[0], "chat"), "id"), chat);

  db->query("DELETE FROM group_memberships WHERE \"group\" = ?1 AND user = ?2").bind(1, group.id).bind(2, pixel).run();
  // Access to a channel follows the group membership at the time of the request: once that row is
  // gone, pixel is refused, although pixel has written in the channel before.
  const auto left = send(pixel_session, "bye owls", channel);
  EXPECT_EQ(left.status, 403);
  EXPECT_EQ(left.reason, "Not a member of this chat");
}

TEST_F(Chats, CallTokenNeedsMembership) {
  const auto token = post("getCallToken", codec::Record().add("callType", "chat").add("referenceId", codec::Value::id(chat)), pixel_session);
  ASSERT_EQ(token.status, 200);
  EXPECT_EQ(text(*token.body, "roomName"), "chat-" + std::to_string(chat));
  // The name is that of the other person in the chat, as pixel sees it, and not the caller's own.
  EXPECT_EQ(text(*token.body, "displayName"), "nova");
  const auto jwt = text(*token.body, "token");
  // A signed JWT in compact form has three parts joined by dots, so two dots are expected. The
  // contents and the signature are not checked here.
  EXPECT_EQ(std::count(jwt.begin(), jwt.end(), '.'), 2);
  // Rune was never in the chat, so the token route hides it just as the message routes do.
  EXPECT_EQ(post("getCallToken", codec::Record().add("callType", "chat").add("referenceId", codec::Value::id(chat)), rune_session).status, 404);
  EXPECT_EQ(post("getCallToken", codec::Record().add("callType", "party").add("referenceId", codec::Value::id(chat)), pixel_session).status, 400);
}

}  // namespace
}  // namespace kova::testing
