// The demo community as the interface and the end-to-end tests meet it.
#include <set>

#include "seed/demo.h"
#include "service_fixture.h"

namespace kova::testing {
namespace {

class Demo : public ServiceFixture {
 protected:
  std::string nova_session, rune_session;

  void SetUp() override {
    ServiceFixture::SetUp();
    ASSERT_TRUE(seed::load_demo_data(*ctx, std::nullopt));
    nova_session = demo_sign_in("nova");
    rune_session = demo_sign_in("rune");
  }

  std::string demo_sign_in(const std::string& username) {
    const auto email = username + "@demo.test";
    const auto token = request_code(email);
    return text(*attempt(email, token, last_mail()["code"].get<std::string>()).body, "sessionId");
  }

  // nova's chat entries by title: the chat's name, else the other members' names.
  std::map<std::string, codec::Value> chats_of_nova() {
    std::map<std::string, codec::Value> out;
    const auto entries = *field(*post("listChats", codec::Record(), nova_session).body, "chats").get<codec::List>();
    for (const auto& entry : entries) {
      const auto& chat = field(entry, "chat");
      std::string title = chat.get<codec::Record>()->find("name") ? text(chat, "name") : "";
      for (const auto& user : *field(entry, "users").get<codec::List>()) {
        if (title.empty() && text(user, "username") != "nova") title = text(user, "username");
      }
      out[title] = entry;
    }
    return out;
  }
};

TEST_F(Demo, NovaAndPixelHaveThreePagesOfHistory) {
  const auto chats = chats_of_nova();
  ASSERT_TRUE(chats.count("pixel"));
  const auto& entry = chats.at("pixel");
  EXPECT_EQ(field(entry, "unreadCount"), codec::Value::number(2)) << "pixel's two newest messages stay unread";
  EXPECT_EQ(text(field(entry, "chat"), "lastMessagePreview"), "it is harder than it looks");
  const auto chat = id(field(entry, "chat"), "id");

  std::vector<codec::Value> messages;
  std::vector<size_t> pages;
  std::optional<int64_t> before;
  for (bool more = true; more;) {
    codec::Record request;
    request.add("chat", codec::Value::id(chat)).add("limit", 50.0);
    if (before) request.add("before", codec::Value::id(*before));
    const auto reply = post("listChatMessages", request, nova_session);
    const auto page = *field(*reply.body, "messages").get<codec::List>();
    ASSERT_FALSE(page.empty());
    pages.push_back(page.size());
    messages.insert(messages.begin(), page.begin(), page.end());
    before = id(page.front(), "id");
    more = field(*reply.body, "hasMore") == codec::Value(true);
  }
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0], 50u);
  EXPECT_EQ(pages[1], 50u);
  EXPECT_GE(messages.size(), 130u);

  size_t edited = 0, replies = 0, turns = 0;
  for (size_t i = 0; i < messages.size(); ++i) {
    const auto& record = *messages[i].get<codec::Record>();
    EXPECT_FALSE(record.find("deleted")) << "deleted messages are left out";
    EXPECT_FALSE(text(messages[i], "content").empty());
    if (record.find("updated")) ++edited;
    if (record.find("replyTo")) ++replies;
    if (i > 0 && id(messages[i], "author") != id(messages[i - 1], "author")) ++turns;
    if (i > 0) {
      EXPECT_GT(field(messages[i], "created").get<codec::Date>()->milliseconds,
                field(messages[i - 1], "created").get<codec::Date>()->milliseconds);
    }
  }
  EXPECT_EQ(edited, 1u);
  EXPECT_GE(replies, 5u);
  EXPECT_GT(turns, messages.size() / 2) << "the two take turns";
}

TEST_F(Demo, AChatOfThreeAndAGroupWithTwoChannels) {
  const auto chats = chats_of_nova();
  ASSERT_TRUE(chats.count("Saturday raid"));
  const auto& raid = chats.at("Saturday raid");
  EXPECT_EQ(text(field(raid, "chat"), "type"), "group");
  EXPECT_EQ(field(raid, "users").get<codec::List>()->size(), 3u);
  EXPECT_EQ(chats.size(), 3u) << "pixel, rune and the raid; group channels are not among them";

  const auto lab = *post("suggestGroups", codec::Record().add("prefix", "speedrun")).body->get<codec::List>();
  ASSERT_EQ(lab.size(), 1u);
  const auto group = id(lab[0], "id");
  const auto channels = *field(*post("listGroupChats", codec::Record().add("groupId", codec::Value::id(group))).body, "chats").get<codec::List>();
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_EQ(text(channels[0], "name"), "general");
  EXPECT_EQ(text(channels[1], "name"), "clips");

  const auto members = post("listGroupMembers", codec::Record().add("groupId", codec::Value::id(group)), nova_session);
  std::vector<std::string> names;
  for (const auto& user : *field(*members.body, "users").get<codec::List>()) names.push_back(text(user, "username"));
  EXPECT_NE(std::find(names.begin(), names.end(), "nova"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "rune"), names.end());

  for (const auto& channel : channels) {
    const auto request = codec::Record().add("chat", codec::Value::id(id(channel, "id")));
    const auto page = *field(*post("listChatMessages", request, rune_session).body, "messages").get<codec::List>();
    std::set<int64_t> authors;
    for (const auto& message : page) authors.insert(id(message, "author"));
    EXPECT_GE(page.size(), 3u);
    EXPECT_GE(authors.size(), 2u);
  }
}

TEST_F(Demo, ThePlatformsGamesCanBeMentioned) {
  const auto games = *post("suggestGames", codec::Record().add("prefix", "orb")).body->get<codec::List>();
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(text(games[0], "slug"), "orbix");
}

}  // namespace
}  // namespace kova::testing
