// Opening a stream, and what its listeners hear.
#include "service_fixture.h"

#include <algorithm>

#include "streams/stream_gate.h"

namespace kova::testing {
namespace {

// Plays the network's part without a socket: the tests pick connection numbers, hand openings and
// frames straight to the service, and look in `sink` for what it sent or closed. Results are read
// right after a call, with no waiting.
class Streams : public ThreePeopleFixture {
 protected:
  // Goes through both steps of an opening, the connection itself and then the first frame with
  // `auth` and an empty `request`. It checks nothing, so refused openings can use it too. `bearer`
  // is sent exactly as given, and the caller supplies the "Bearer " prefix.
  net::ConnectionId open(const char* route, const std::string& bearer) {
    const auto connection = next_connection++;
    net::Request request;
    request.path = routes::route_path(route);
    service->on_stream_open(connection, request);
    const auto opening = codec::Record().add("auth", bearer).add("request", codec::Record());
    service->on_stream_frame(connection, codec::encode(opening), true);
    return connection;
  }

  // A copy of the frames so far; later events need a new call. On an accepted stream item 0 is the
  // acknowledgement, so events start at index 1. A connection that was sent nothing gives an empty
  // list.
  std::vector<codec::Value> heard(net::ConnectionId connection) { return sink.frames[connection]; }

  static net::Request at(const char* path) {
    net::Request request;
    request.path = path;
    return request;
  }
};

TEST_F(Streams, ValidSessionIsAcknowledged) {
  const auto connection = open("listenForChatMessages", "Bearer " + nova_session);
  ASSERT_EQ(heard(connection).size(), 1u);
  EXPECT_EQ(heard(connection)[0], codec::Value(codec::Record().add("authenticated", true)));
  EXPECT_FALSE(sink.closed.count(connection));
}

TEST_F(Streams, OpeningWithoutALiveSessionClosesWithUnauthorized) {
  // In turn: the prefix with no token, nothing at all, a token that belongs to no session, and a
  // real session without its prefix.
  const std::vector<std::string> bearers = {"Bearer ", "", "Bearer " + std::string(43, 'a'), nova_session};
  for (const auto& bearer : bearers) {
    const auto connection = open("listenForNotifications", bearer);
    EXPECT_TRUE(heard(connection).empty());
    EXPECT_EQ(sink.closed[connection], (std::pair<uint16_t, std::string>{1000, "Unauthorized"})) << bearer;
  }
  // A frame that is not the profile's value, or not binary, is no opening either.
  for (const bool binary : {true, false}) {
    const auto connection = next_connection++;
    service->on_stream_open(connection, at("/listen-for-notifications"));
    service->on_stream_frame(connection, binary ? std::string_view("\xc1", 1) : std::string_view("hello"), binary);
    EXPECT_EQ(sink.closed[connection].second, "Unauthorized");
  }
}

TEST_F(Streams, StreamRoutesOfLaterWorkCloseAsNotImplemented) {
  const auto connection = next_connection++;
  // No first frame is sent: the route alone decides, before there is any bearer to look at.
  service->on_stream_open(connection, at("/stream-current-user"));
  EXPECT_EQ(sink.closed[connection], (std::pair<uint16_t, std::string>{1000, "Not Implemented"}));
}

// The sender hears its own "new" too (the interface drops a second copy by id).
TEST_F(Streams, ChatEventsReachEveryMemberAndNobodyElse) {
  // The chat is made before anyone listens, so its creation adds nothing to the counts below. Rune
  // is left out of it and serves as the outsider.
  const auto chat = id(*post("createChat", codec::Value::id(pixel), nova_session).body, "id");
  const auto nova_listens = open("listenForChatMessages", "Bearer " + nova_session);
  const auto pixel_listens = open("listenForChatMessages", "Bearer " + pixel_session);
  const auto pixel_notifications = open("listenForNotifications", "Bearer " + pixel_session);
  const auto rune_listens = open("listenForChatMessages", "Bearer " + rune_session);

  const auto sent = post("sendChatMessage", codec::Record().add("chat", codec::Value::id(chat)).add("content", "hi"), nova_session);
  // The id comes from the reply, and the read, edit and delete calls below all refer to that one
  // message.
  const auto message = id(*sent.body, "id");
  ASSERT_EQ(post("markChatRead", codec::Record().add("chat", codec::Value::id(chat)).add("messageId", codec::Value::id(message)), pixel_session).status, 200);
  ASSERT_EQ(post("editChatMessage", codec::Record().add("messageId", codec::Value::id(message)).add("content", "hello"), nova_session).status, 200);
  ASSERT_EQ(post("deleteChatMessage", codec::Value::id(message), nova_session).status, 200);

  for (auto connection : {nova_listens, pixel_listens}) {
    const auto items = heard(connection);
    // The acknowledgement and then new, read, edit and delete, in the order of the calls above.
    // The assertion also guards the indexing that follows.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(text(items[1], "type"), "new");
    EXPECT_EQ(id(items[1], "chatId"), chat);
    EXPECT_EQ(text(field(items[1], "message"), "content"), "hi");
    EXPECT_EQ(text(items[2], "type"), "read");
    EXPECT_EQ(id(items[2], "userId"), pixel);
    EXPECT_EQ(id(items[2], "messageId"), message);
    EXPECT_EQ(text(items[3], "type"), "edit");
    EXPECT_EQ(text(field(items[3], "message"), "content"), "hello");
    EXPECT_EQ(text(items[4], "type"), "delete");
    EXPECT_EQ(id(items[4], "messageId"), message);
    EXPECT_EQ(items[4].get<codec::Record>()->find("message"), nullptr) << "a deletion never carries the content";
  }
  // One frame is the acknowledgement: rune's stream is open and was told nothing.
  EXPECT_EQ(heard(rune_listens).size(), 1u);
  // The chat-start notification was sent before pixel listened; chat events do not go to notification streams.
  EXPECT_EQ(heard(pixel_notifications).size(), 1u);
}

TEST_F(Streams, NotificationsArePushedToTheRecipientOnly) {
  const auto pixel_listens = open("listenForNotifications", "Bearer " + pixel_session);
  const auto nova_listens = open("listenForNotifications", "Bearer " + nova_session);
  ASSERT_EQ(post("createFriendRequest", codec::Value::id(pixel), nova_session).status, 200);
  const auto items = heard(pixel_listens);
  // The acknowledgement and one notification. Nova, who made the request, stays at the
  // acknowledgement alone.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(text(items[1], "title"), "Friend request");
  EXPECT_EQ(text(items[1], "body"), "nova wants to be your friend.");
  EXPECT_EQ(text(items[1], "href"), "/profile#" + std::to_string(nova));
  EXPECT_EQ(id(items[1], "user"), pixel);
  EXPECT_EQ(heard(nova_listens).size(), 1u);

  // This route notifies its caller. Nova's count going from 1 to 2 shows that the stream was live,
  // so the earlier silence was not a dead connection.
  ASSERT_EQ(post("testNotification", codec::Record(), nova_session).status, 200);
  EXPECT_EQ(heard(nova_listens).size(), 2u);
}

TEST_F(Streams, SigningOutClosesTheSessionsStreams) {
  const auto connection = open("listenForChatMessages", "Bearer " + nova_session);
  const auto other = open("listenForChatMessages", "Bearer " + pixel_session);
  ASSERT_EQ(post("logoutUser", codec::Record(), nova_session).status, 200);
  // Logging out ends a stream that had already been accepted, with the same code and reason as a
  // refused opening. Pixel's stream belongs to another session and stays open.
  EXPECT_EQ(sink.closed[connection], (std::pair<uint16_t, std::string>{1000, "Unauthorized"}));
  EXPECT_FALSE(sink.closed.count(other));
}

TEST_F(Streams, ClosedStreamsHearNothingMore) {
  const auto chat = id(*post("createChat", codec::Value::id(pixel), nova_session).body, "id");
  const auto connection = open("listenForChatMessages", "Bearer " + pixel_session);
  // Pixel is still a member of the chat, so the closed stream is the one reason for the message
  // not to arrive. The count stays at the acknowledgement.
  service->on_stream_closed(connection);
  post("sendChatMessage", codec::Record().add("chat", codec::Value::id(chat)).add("content", "anyone?"), nova_session);
  EXPECT_EQ(heard(connection).size(), 1u);
}

TEST_F(Streams, StreamsPerSessionAndPerUserAreCapped) {
  // Uses `count` because indexing the map would add an entry for an open connection, and a later
  // check would then take it for closed.
  const auto accepted = [&](net::ConnectionId connection) { return !sink.closed.count(connection); };
  const auto refused_as_too_many = [&](net::ConnectionId connection) {
    return sink.closed[connection] == std::pair<uint16_t, std::string>{1008, "Too many streams"};
  };
  const auto per_session = ctx->settings.max_streams_per_session;
  const auto per_user = ctx->settings.max_streams_per_user;
  // With equal caps one session could fill the user's whole allowance, and the two limits, which
  // share one refusal, could not be told apart.
  ASSERT_LT(per_session, per_user);

  std::vector<net::ConnectionId> first;
  for (size_t i = 0; i < per_session; ++i) first.push_back(open("listenForNotifications", "Bearer " + nova_session));
  EXPECT_TRUE(std::all_of(first.begin(), first.end(), accepted));
  // This opening uses the other route, so the cap has to count a session's streams across routes.
  EXPECT_TRUE(refused_as_too_many(open("listenForChatMessages", "Bearer " + nova_session)));
  // Another user is not held to nova's count.
  EXPECT_TRUE(accepted(open("listenForChatMessages", "Bearer " + pixel_session)));

  // A closed stream frees its place.
  service->on_stream_closed(first.back());
  // This takes the freed place, so nova's first session is full again and the count below can
  // start at `per_session`.
  EXPECT_TRUE(accepted(open("listenForChatMessages", "Bearer " + nova_session)));

  // Nova's other sessions share the per-user cap.
  size_t open_streams = per_session;
  // New sessions are filled until the user's cap is reached. With caps of 4 and 10, say, the first
  // new session adds 4 to make 8 and the second adds 2 to make 10.
  while (open_streams < per_user) {
    const auto session = sign_in("nova");
    for (size_t i = 0; i < per_session && open_streams < per_user; ++i, ++open_streams) {
      EXPECT_TRUE(accepted(open("listenForNotifications", "Bearer " + session)));
    }
  }
  // A fresh session has no streams of its own, so what refuses it is the cap on the user.
  EXPECT_TRUE(refused_as_too_many(open("listenForNotifications", "Bearer " + sign_in("nova"))));
}

}  // namespace
}  // namespace kova::testing
