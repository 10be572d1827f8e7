// The demo community as the interface and the end-to-end tests meet it.
#include <set>

#include "seed/demo.h"
#include "service_fixture.h"

namespace kova::testing {
namespace {

// Loads the demo data into a fresh service and checks it through the routes, as a client would see
// it. Setup signs in nova and rune with mailed codes, and the tests send their session ids with
// the requests that pass one. Chats are looked up by title through chats_of_nova, and the tests
// then follow the ids found in one reply into the next request.
class Demo : public ServiceFixture {
 protected:
  std::string nova_session, rune_session;

  void SetUp() override {
    ServiceFixture::SetUp();
    // The data has to be loaded before the sign-ins below, which use its accounts. A fatal failure
    // here also keeps the test body from running.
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
        // Once a title is set it stays, so an unnamed chat takes the first member who is not nova:
        // the chat of nova and pixel becomes "pixel".
        if (title.empty() && text(user, "username") != "nova") title = text(user, "username");
      }
      // Two chats with the same title would collapse into one entry, so the count of three checked
      // further down also needs three distinct titles.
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
  // Walks from the newest page back to the oldest. The first request has no "before"; each later
  // one passes the oldest id seen so far.
  for (bool more = true; more;) {
    codec::Record request;
    request.add("chat", codec::Value::id(chat)).add("limit", 50.0);
    if (before) request.add("before", codec::Value::id(*before));
    const auto reply = post("listChatMessages", request, nova_session);
    const auto page = *field(*reply.body, "messages").get<codec::List>();
    // An empty page has no front to take the next id from, so the walk stops here.
    ASSERT_FALSE(page.empty());
    pages.push_back(page.size());
    // Messages within a page run from old to new while the pages run from new to old, so each page
    // goes in front and the whole history ends up in time order.
    messages.insert(messages.begin(), page.begin(), page.end());
    before = id(page.front(), "id");
    more = field(*reply.body, "hasMore") == codec::Value(true);
  }
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0], 50u);
  EXPECT_EQ(pages[1], 50u);
  // Two full pages hold 100 messages, so the third must bring at least 30.
  EXPECT_GE(messages.size(), 130u);

  size_t edited = 0, replies = 0, turns = 0;
  for (size_t i = 0; i < messages.size(); ++i) {
    const auto& record = *messages[i].get<codec::Record>();
    EXPECT_FALSE(record.find("deleted")) << "deleted messages are left out";
    EXPECT_FALSE(text(messages[i], "content").empty());
    if (record.find("updated")) ++edited;
    if (record.find("replyTo")) ++replies;
    // Counts changes of author between neighbours: authors A, A, B, A give two turns. With 130
    // messages the check below needs more than 65.
    if (i > 0 && id(messages[i], "author") != id(messages[i - 1], "author")) ++turns;
    if (i > 0) {
      // Strictly later: two messages with the same millisecond would fail.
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

  // Called without a session, as is listGroupChats below, so both must answer a signed-out caller.
  const auto lab = *post("suggestGroups", codec::Record().add("prefix", "speedrun")).body->get<codec::List>();
  ASSERT_EQ(lab.size(), 1u);
  const auto group = id(lab[0], "id");
  const auto channels = *field(*post("listGroupChats", codec::Record().add("groupId", codec::Value::id(group))).body, "chats").get<codec::List>();
  // The size is asserted first because the next lines index both channels, and it is their order
  // that is checked.
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_EQ(text(channels[0], "name"), "general");
  EXPECT_EQ(text(channels[1], "name"), "clips");

  const auto members = post("listGroupMembers", codec::Record().add("groupId", codec::Value::id(group)), nova_session);
  std::vector<std::string> names;
  for (const auto& user : *field(*members.body, "users").get<codec::List>()) names.push_back(text(user, "username"));
  EXPECT_NE(std::find(names.begin(), names.end(), "nova"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "rune"), names.end());

  for (const auto& channel : channels) {
    // No limit is sent, so the route's own page size applies. The request goes out as rune, who
    // must be able to read both channels.
    const auto request = codec::Record().add("chat", codec::Value::id(id(channel, "id")));
    const auto page = *field(*post("listChatMessages", request, rune_session).body, "messages").get<codec::List>();
    std::set<int64_t> authors;
    // The set drops repeats, so its size is the number of different people who wrote.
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

TEST_F(Demo, TheCatalogueHasItsTextsInEveryOfferedLanguage) {
  // What the catalogue shows, by route: item names and descriptions, achievements', games' descriptions.
  const auto texts = [&](const std::string& language) {
    // The fixture keeps this value after the call, so it holds for the requests below until the
    // next call replaces it.
    accept_language = language;
    std::vector<std::string> out;
    const auto add = [&](const codec::Value& record, std::string_view key) {
      // A missing text is skipped rather than added empty; a field present in one language only
      // then shows up as a difference in size.
      if (record.get<codec::Record>()->find(key)) out.push_back(text(record, key));
    };
    const auto items = post("listShopItems", codec::Record());
    for (const auto& item : *items.body->get<codec::List>()) {
      add(item, "name");
      add(item, "description");
    }
    const auto inventory = post("getMyInventory", codec::Record(), nova_session);
    for (const auto& entry : *inventory.body->get<codec::List>()) {
      add(field(entry, "item"), "name");
    }
    for (const double game : {1.0, 2.0}) {
      const auto achievements = post("listAchievements", codec::Value::number(game));
      for (const auto& achievement : *achievements.body->get<codec::List>()) {
        add(achievement, "name");
        add(achievement, "description");
      }
    }
    const auto games = post("listGames", codec::Record().add("internal", true));
    for (const auto& game : *field(*games.body, "games").get<codec::List>()) add(game, "description");
    return out;
  };
  const auto english = texts("en-US");
  // Guards against replies that are nearly empty, which would leave the comparisons below with
  // little to compare.
  ASSERT_GE(english.size(), 40u);
  for (const char* language : {"de-DE", "es-ES", "fr-FR", "hi-IN", "ru-RU", "zh-CN"}) {
    const auto translated = texts(language);
    // Must be fatal, because the loop below indexes both lists by the length of the English one.
    ASSERT_EQ(translated.size(), english.size()) << language;
    // A text left in English equals its counterpart and fails. So would a translation that happens
    // to be spelled the same as the English.
    for (size_t i = 0; i < english.size(); ++i) EXPECT_NE(translated[i], english[i]) << language << " lacks a text";
  }
}

TEST_F(Demo, NotificationsCarryTheirTypeAndData) {
  const auto notes = *field(*post("listNotifications", codec::Record(), nova_session).body, "notifications").get<codec::List>();
  ASSERT_EQ(notes.size(), 3u);
  std::map<std::string, std::string> names;
  for (const auto& note : notes) {
    const auto* data = note.get<codec::Record>()->find("data");
    // A notification without data is recorded with an empty name, which is how "welcome" appears
    // in the expected map. As the map is keyed by type, three notes and three keys also mean that
    // no type occurs twice.
    names[text(note, "type")] = data ? text(*data, "name") : "";
  }
  EXPECT_EQ(names, (std::map<std::string, std::string>{{"friendRequest", "ember"}, {"newFollower", "ember"}, {"welcome", ""}}));
}

}  // namespace
}  // namespace kova::testing
