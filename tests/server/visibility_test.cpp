// Nobody learns what they may not see: every route and stream of the catalogue is called by people
// outside a private group, and no answer or event may carry its posts, its channel or their text.
// The routes are not listed here on purpose: a route added later is called the same way.
#include <algorithm>

#include "service_fixture.h"
#include "store/chats.h"
#include "store/groups.h"
#include "store/social.h"

namespace kova::testing {
namespace {

// Every text of the private group's content holds this word; no answer to an outsider may.
constexpr std::string_view kSecretWord = "zebra";

class Visibility : public ServiceFixture {
 protected:
  // nova writes in both groups; rune is a member of both; pixel follows nova; juno is a stranger.
  int64_t nova = 0, rune = 0, pixel = 0, juno = 0;
  std::string nova_session, rune_session, pixel_session, juno_session;
  int64_t den = 0, plaza = 0;                   // a private group and a public one
  int64_t den_channel = 0, plaza_channel = 0;
  int64_t public_post = 0, private_post = 0, private_reply = 0;
  std::vector<int64_t> secret_ids;
  net::ConnectionId next_connection = 1;

  void SetUp() override {
    ServiceFixture::SetUp();
    nova = add_user("nova");
    rune = add_user("rune");
    pixel = add_user("pixel");
    juno = add_user("juno");
    nova_session = sign_in("nova");
    rune_session = sign_in("rune");
    pixel_session = sign_in("pixel");
    juno_session = sign_in("juno");
    ASSERT_EQ(post("followUser", codec::Value::id(nova), pixel_session).status, 200);
    den = add_group("zoo_den", true);
    plaza = add_group("plaza", false);
    den_channel = channel_of(den);
    plaza_channel = channel_of(plaza);
    secret_ids.push_back(den_channel);
    public_post = publish(nova_session, "<p>open to all #plaza</p>", plaza);
    private_post = publish(nova_session, "<p>zebra crossing at dawn #zebratag</p>", den);
    private_reply = publish(rune_session, "<p>zebra noted</p>", std::nullopt, private_post);
    secret_ids.insert(secret_ids.end(), {private_post, private_reply});
    send(nova_session, den_channel, "zebra stripes in the channel");
    // a public group's channel is read by its members only, so what was said there is secret too
    send(nova_session, plaza_channel, "zebra talk among plaza members");
  }

  int64_t add_group(const std::string& slug, bool is_private) {
    auto request = codec::Record().add("name", slug).add("slug", slug).add("private", is_private);
    const auto created = post("createGroup", request, nova_session);
    EXPECT_EQ(created.status, 200) << created.reason;
    const auto group = id(*created.body, "id");
    store::insert_group_membership(*db, {group, rune, {"read", "write"}, clock, clock});
    return group;
  }

  int64_t channel_of(int64_t group) { return store::group_chats_of(*db, group).at(0).id; }

  int64_t publish(const std::string& session, const std::string& body, std::optional<int64_t> group,
                  std::optional<int64_t> reply_to = std::nullopt) {
    auto request = codec::Record().add("body", body);
    if (group) request.add("group", codec::Value::id(*group));
    if (reply_to) request.add("replyTo", codec::Value::id(*reply_to));
    const auto drafted = post("draftPost", request, session);
    EXPECT_EQ(drafted.status, 200) << drafted.reason;
    const auto published =
        post("finalizePost", codec::Record().add("id", codec::Value::id(id(*drafted.body, "id"))), session);
    EXPECT_EQ(published.status, 200) << published.reason;
    return id(*published.body, "id");
  }

  void send(const std::string& session, int64_t chat, const std::string& content) {
    auto request = codec::Record().add("chat", codec::Value::id(chat)).add("content", content);
    ASSERT_EQ(post("sendChatMessage", request, session).status, 200);
  }

  static codec::Value ids(std::initializer_list<int64_t> list) {
    codec::List out;
    for (const auto i : list) out.push_back(codec::Value::id(i));
    return out;
  }

  // The requests each route is called with: every shape the catalogue's routes read, naming the
  // private group's post, reply, group and channel, their author, and the secret word's start.
  std::vector<codec::Value> probes() const {
    const auto p = codec::Value::id(private_post);
    const auto g = codec::Value::id(den);
    const auto c = codec::Value::id(den_channel);
    const auto author = codec::Value::id(nova);
    const std::string query(kSecretWord.substr(0, 4));
    return {
        codec::Value(nullptr), p, codec::Value::id(private_reply), g, c, author,
        ids({private_post, private_reply}), codec::Record(),
        codec::Record().add("post", p), codec::Record().add("postId", p), codec::Record().add("id", p),
        codec::Record().add("posts", ids({private_post, private_reply})),
        codec::Record().add("group", g), codec::Record().add("groups", ids({den})),
        codec::Record().add("groupId", g), codec::Record().add("groupId", codec::Value::id(plaza)),
        codec::Record().add("authors", ids({nova})), codec::Record().add("user", author),
        codec::Record().add("userId", author), codec::Record().add("query", query),
        codec::Record().add("prefix", query), codec::Record().add("chat", c),
        codec::Record().add("chat", codec::Value::id(plaza_channel)), codec::Record().add("chatId", c),
        codec::Record().add("callType", "group").add("referenceId", g),
        codec::Record().add("callType", "chat").add("referenceId", c),
        codec::Record().add("range", "year"), codec::Record().add("limit", codec::Value::number(50)),
    };
  }

  // What of the private group's content the bytes carry: its ids or its text.
  std::string leak_in(const std::string& bytes) const {
    if (bytes.find(kSecretWord) != std::string::npos) return "its text";
    for (const auto secret : secret_ids) {
      std::string big_endian(8, '\0');
      for (int i = 0; i < 8; ++i) big_endian[static_cast<size_t>(i)] = static_cast<char>((secret >> (56 - 8 * i)) & 0xff);
      if (bytes.find(big_endian) != std::string::npos) return "the id " + std::to_string(secret);
    }
    return {};
  }

  std::string leak_in(const Reply& reply) const {
    auto found = leak_in(reply.reason);
    if (found.empty() && reply.body) found = leak_in(codec::encode(*reply.body));
    return found;
  }

  // Who asks, and with which session: none of them is in the private group.
  std::vector<std::pair<std::string, std::string>> outsiders() const {
    return {{"a visitor", ""}, {"a follower of the author", pixel_session}, {"a stranger", juno_session}};
  }

  net::ConnectionId open_stream(std::string_view route, const std::string& session, const codec::Value& request) {
    const auto connection = next_connection++;
    net::Request http;
    http.path = routes::route_path(route);
    service->on_stream_open(connection, http);
    auto opening = codec::Record().add("request", request);
    if (!session.empty()) opening.add("auth", "Bearer " + session);
    service->on_stream_frame(connection, codec::encode(opening), true);
    return connection;
  }
};

// Routes that would end the caller's session or change their memberships, so that the later calls
// would no longer ask as the same outsider.
bool changes_the_caller(std::string_view route) {
  static const std::vector<std::string_view> routes = {"logoutUser", "requestAccountDeletion",
                                                       "confirmAccountDeletion", "joinGroup", "leaveGroup"};
  return std::find(routes.begin(), routes.end(), route) != routes.end();
}

TEST_F(Visibility, NoRouteAnswersAnOutsiderWithThePrivateGroupsContent) {
  // the probes reach the content: its member is answered with it
  EXPECT_FALSE(leak_in(post("getPost", codec::Value::id(private_post), rune_session)).empty());
  EXPECT_FALSE(leak_in(post("listGroupChats", codec::Record().add("groupId", codec::Value::id(plaza)), rune_session)).empty());

  for (const auto route : routes::all_route_names()) {
    if (routes::is_stream_route(route) || changes_the_caller(route)) continue;
    for (const auto& [who, session] : outsiders()) {
      for (const auto& request : probes()) {
        const auto reply = post(route, request, session);
        const auto leak = leak_in(reply);
        EXPECT_TRUE(leak.empty()) << route << " answered " << who << " (" << reply.status << ") with " << leak
                                  << " for the request " << codec::encode(request).size() << " bytes long";
      }
    }
  }
}

TEST_F(Visibility, NoStreamTellsAnOutsiderOfThePrivateGroupsContent) {
  ctx->settings.max_streams_per_session = ctx->settings.max_streams_per_user = 10000;  // every probe listens at once
  std::vector<std::pair<std::string, net::ConnectionId>> listening;
  for (const auto route : routes::all_route_names()) {
    if (!routes::is_stream_route(route)) continue;
    for (const auto& [who, session] : outsiders()) {
      for (const auto& request : probes()) listening.emplace_back(std::string(route) + " of " + who, open_stream(route, session, request));
    }
  }
  const auto member_feed = open_stream("listenForFeedPosts", rune_session, codec::Record());

  // what happens in the private group while they listen
  ASSERT_EQ(post("reactToPost", codec::Record().add("postId", codec::Value::id(private_post)).add("type", "👍"), rune_session).status, 200);
  secret_ids.push_back(publish(rune_session, "<p>zebra again</p>", std::nullopt, private_post));
  secret_ids.push_back(publish(nova_session, "<p>fresh zebra news</p>", den));
  send(rune_session, den_channel, "zebra in the channel again");
  send(rune_session, plaza_channel, "zebra among plaza members again");

  std::string heard_by_member;
  for (const auto& frame : sink.frames[member_feed]) heard_by_member += codec::encode(frame);
  EXPECT_FALSE(leak_in(heard_by_member).empty()) << "a member hears the group's new post";
  for (const auto& [stream, connection] : listening) {
    for (const auto& frame : sink.frames[connection]) {
      const auto leak = leak_in(codec::encode(frame));
      EXPECT_TRUE(leak.empty()) << stream << " carried " << leak;
    }
  }
}

TEST_F(Visibility, WhatAnOutsiderMayNotSeeIsNotFound) {
  const auto p = codec::Value::id(private_post);
  const struct {
    const char* route;
    codec::Value request;
  } cases[] = {
      {"getPost", p},
      {"getThreadForPost", codec::Record().add("post", p)},
      {"listPostReplies", codec::Record().add("post", p)},
      {"reactToPost", codec::Record().add("postId", p).add("type", "👍")},
      {"trackPostView", codec::Record().add("post", p)},
      {"deletePost", p},
      {"draftPost", codec::Record().add("body", "<p>a reply</p>").add("replyTo", p)},
      {"draftPost", codec::Record().add("body", "<p>an echo</p>").add("echoing", p)},
      {"listChatMessages", codec::Record().add("chat", codec::Value::id(den_channel))},
      {"sendChatMessage", codec::Record().add("chat", codec::Value::id(den_channel)).add("content", "hi")},
      {"startCall", codec::Record().add("callType", "group").add("referenceId", codec::Value::id(den))},
  };
  for (const auto& c : cases) EXPECT_EQ(post(c.route, c.request, juno_session).status, 404) << c.route;
  // a public group's channel is listed by name, so knowing it is there is no news
  const auto plaza_read = post("listChatMessages", codec::Record().add("chat", codec::Value::id(plaza_channel)), juno_session);
  EXPECT_EQ(plaza_read.status, 403);
  EXPECT_EQ(plaza_read.reason, "Not a member of this chat");
}

TEST_F(Visibility, MembersAndStaffSeeTheGroupsPostsAndPagesStayFull) {
  for (int i = 0; i < 3; ++i) publish(nova_session, "<p>more zebra " + std::to_string(i) + "</p>", den);
  publish(nova_session, "<p>open again</p>", plaza);
  auto feed_size = [&](const std::string& session) {
    const auto reply = post("listFeedPosts", codec::Record().add("authors", ids({nova})).add("count", codec::Value::number(2)), session);
    EXPECT_EQ(reply.status, 200);
    return field(*reply.body, "posts").get<codec::List>()->size();
  };
  EXPECT_EQ(feed_size(pixel_session), 2u) << "the private posts before them do not shorten an outsider's page";
  db->query("UPDATE users SET staff = 1 WHERE id = ?1").bind(1, juno).run();
  EXPECT_EQ(post("getPost", codec::Value::id(private_post), juno_session).status, 200) << "staff see every post";
  const auto hot = post("listHotPosts", codec::Record().add("range", "day"), rune_session);
  EXPECT_FALSE(leak_in(hot).empty()) << "a member's hot list holds the group's posts";
  const auto outsider_hot = post("listHotPosts", codec::Record().add("range", "day"), pixel_session);
  EXPECT_TRUE(leak_in(outsider_hot).empty()) << "and an outsider's, asked right after, does not";
  EXPECT_EQ(field(*outsider_hot.body, "posts").get<codec::List>()->size(), 2u);
}

TEST_F(Visibility, AGroupMadePrivateHidesItsPostsFromTheHotListAtOnce) {
  const auto before = post("listHotPosts", codec::Record().add("range", "day"), juno_session);
  ASSERT_EQ(field(*before.body, "posts").get<codec::List>()->size(), 1u);
  ASSERT_EQ(post("updateGroup", codec::Record().add("id", codec::Value::id(plaza)).add("private", true), nova_session).status, 200);
  const auto after = post("listHotPosts", codec::Record().add("range", "day"), juno_session);
  EXPECT_TRUE(field(*after.body, "posts").get<codec::List>()->empty());
}

TEST_F(Visibility, AReplyLivesInTheGroupOfItsThread) {
  const auto reply = post("getPost", codec::Value::id(private_reply), rune_session);
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(id(*reply.body, "group"), den);
  // even when the request names another group, or none
  const auto elsewhere = publish(rune_session, "<p>zebra elsewhere?</p>", plaza, private_post);
  EXPECT_EQ(id(*post("getPost", codec::Value::id(elsewhere), rune_session).body, "group"), den);
}

}  // namespace
}  // namespace kova::testing
