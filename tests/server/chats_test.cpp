// Who may read and write which chat, and what the message routes answer.
#include "service_fixture.h"
#include "store/chats.h"
#include "store/groups.h"

namespace kova::testing {
namespace {

class Chats : public ServiceFixture {
 protected:
  int64_t nova = 0, pixel = 0, rune = 0, chat = 0;
  std::string nova_session, pixel_session, rune_session;

  void SetUp() override {
    ServiceFixture::SetUp();
    nova = add_user("nova");
    pixel = add_user("pixel");
    rune = add_user("rune");
    nova_session = sign_in("nova");
    pixel_session = sign_in("pixel");
    rune_session = sign_in("rune");
    const auto created = post("createChat", codec::Value::id(pixel), nova_session);
    ASSERT_EQ(created.status, 200);
    chat = id(*created.body, "id");
  }

  Reply send(const std::string& session, const std::string& content, int64_t in_chat = 0) {
    return post("sendChatMessage", codec::Record().add("chat", codec::Value::id(in_chat ? in_chat : chat)).add("content", content),
                session);
  }

  Reply list(const std::string& session, std::optional<int64_t> before = std::nullopt, double limit = 50) {
    codec::Record request;
    request.add("chat", codec::Value::id(chat)).add("limit", limit);
    if (before) request.add("before", codec::Value::id(*before));
    return post("listChatMessages", request, session);
  }
};

TEST_F(Chats, DirectChatIsSharedAndStartedOnce) {
  const auto again = post("createChat", codec::Record().add("user", codec::Value::id(nova)), pixel_session);
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(id(*again.body, "id"), chat);
  EXPECT_EQ(text(*again.body, "type"), "dm");
  EXPECT_EQ(post("createChat", codec::Value::id(987654321), nova_session).status, 404);
}

TEST_F(Chats, DirectMessagePreferenceIsHonoured) {
  const auto closed = add_user("closed", "closed");
  const auto picky = add_user("picky", "friends");
  EXPECT_EQ(post("createChat", codec::Value::id(closed), nova_session).status, 403);
  EXPECT_EQ(post("createChat", codec::Value::id(picky), nova_session).status, 403);
}

TEST_F(Chats, OnlyMembersReadAndWrite) {
  ASSERT_EQ(send(nova_session, "hello").status, 200);
  EXPECT_EQ(send(rune_session, "let me in").status, 403);
  EXPECT_EQ(list(rune_session).status, 403);
  EXPECT_EQ(post("markChatRead", codec::Record().add("chat", codec::Value::id(chat)).add("messageId", codec::Value::id(1)), rune_session).status, 403);
  EXPECT_EQ(send(nova_session, "hello", 42).status, 404);
}

TEST_F(Chats, OnlyTheAuthorEditsOrDeletes) {
  const auto sent = send(nova_session, "first draft");
  const auto message = id(*sent.body, "id");
  const auto edit = [&](const std::string& session, const std::string& content) {
    return post("editChatMessage", codec::Record().add("messageId", codec::Value::id(message)).add("content", content), session);
  };
  EXPECT_EQ(edit(pixel_session, "hijacked").status, 403);
  EXPECT_EQ(edit(rune_session, "hijacked").status, 403);
  EXPECT_EQ(post("deleteChatMessage", codec::Value::id(message), pixel_session).status, 403);

  const auto edited = edit(nova_session, "final");
  ASSERT_EQ(edited.status, 200);
  EXPECT_EQ(text(*edited.body, "content"), "final");
  EXPECT_TRUE(field(*edited.body, "updated").is<codec::Date>());

  EXPECT_EQ(post("deleteChatMessage", codec::Value::id(message), nova_session).status, 200);
  EXPECT_EQ(edit(nova_session, "back from the dead").status, 404);
  const auto messages = *field(*list(pixel_session).body, "messages").get<codec::List>();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(field(messages[0], "deleted").is<codec::Date>());
  EXPECT_EQ(text(messages[0], "content"), "");
}

TEST_F(Chats, MessagesPageBackwardsOldestFirst) {
  std::vector<int64_t> sent;
  for (int i = 0; i < 5; ++i) sent.push_back(id(*send(i % 2 ? pixel_session : nova_session, "m" + std::to_string(i)).body, "id"));
  const auto newest = list(nova_session, std::nullopt, 3);
  auto page = *field(*newest.body, "messages").get<codec::List>();
  ASSERT_EQ(page.size(), 3u);
  EXPECT_EQ(id(page[0], "id"), sent[2]);
  EXPECT_EQ(id(page[2], "id"), sent[4]);
  EXPECT_EQ(field(*newest.body, "hasMore"), codec::Value(true));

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
  EXPECT_EQ(field(entries[0], "unreadCount"), codec::Value::number(2));
  EXPECT_EQ(field(entries[0], "users").get<codec::List>()->size(), 2u);
  EXPECT_EQ(text(field(entries[0], "chat"), "lastMessagePreview"), "two");

  ASSERT_EQ(post("markChatRead", codec::Record().add("chat", codec::Value::id(chat)).add("messageId", codec::Value::id(last)), pixel_session).status, 200);
  entries = *field(*post("listChats", codec::Record(), pixel_session).body, "chats").get<codec::List>();
  EXPECT_EQ(field(entries[0], "unreadCount"), codec::Value::number(0));
  EXPECT_TRUE(field(*post("listChats", codec::Record(), rune_session).body, "chats").get<codec::List>()->empty());
}

TEST_F(Chats, BadMessagesAreRefusedWholly) {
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
  EXPECT_TRUE(field(*list(nova_session).body, "messages").get<codec::List>()->empty());
  EXPECT_EQ(send(nova_session, std::string(2000, 'a')).status, 200);
  // 2000 characters, not bytes.
  std::string accents;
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
  store::insert_group_membership(*db, {group.id, nova, {"read", "write"}, clock, clock});
  store::insert_group_membership(*db, {group.id, pixel, {"read", "write"}, clock, clock});
  const auto create = [&](const std::string& session) {
    return post("createGroupChat", codec::Record().add("groupId", codec::Value::id(group.id)).add("name", "general"), session);
  };
  EXPECT_EQ(create(pixel_session).status, 403);
  const auto created = create(nova_session);
  ASSERT_EQ(created.status, 200);
  const auto channel = id(*created.body, "id");
  EXPECT_EQ(send(pixel_session, "hi owls", channel).status, 200);
  EXPECT_EQ(send(rune_session, "hi owls", channel).status, 403);

  const auto listed = post("listGroupChats", codec::Record().add("groupId", codec::Value::id(group.id)), pixel_session);
  EXPECT_EQ(field(*listed.body, "chats").get<codec::List>()->size(), 1u);
  EXPECT_EQ(field(*listed.body, "canManage"), codec::Value(false));
  const auto mine = post("listGroupsImIn", codec::Record(), pixel_session);
  EXPECT_EQ(field(*mine.body, "groups").get<codec::List>()->size(), 1u);
}

TEST_F(Chats, CallTokenNeedsMembership) {
  const auto token = post("getCallToken", codec::Record().add("callType", "chat").add("referenceId", codec::Value::id(chat)), pixel_session);
  ASSERT_EQ(token.status, 200);
  EXPECT_EQ(text(*token.body, "roomName"), "chat-" + std::to_string(chat));
  EXPECT_EQ(text(*token.body, "displayName"), "Call with nova");
  const auto jwt = text(*token.body, "token");
  EXPECT_EQ(std::count(jwt.begin(), jwt.end(), '.'), 2);
  EXPECT_EQ(post("getCallToken", codec::Record().add("callType", "chat").add("referenceId", codec::Value::id(chat)), rune_session).status, 403);
  EXPECT_EQ(post("getCallToken", codec::Record().add("callType", "party").add("referenceId", codec::Value::id(chat)), pixel_session).status, 400);
}

}  // namespace
}  // namespace kova::testing
